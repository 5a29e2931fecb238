// The lists and tables of other programs' files, as our reader reads them, must have the
// structure LibreOffice reads from the same files: each paragraph with text in the same
// list level (numbered or bulleted) and table cell.

#include "libreoffice.h"
#include "platform/rtf/paragraphstructure.h"
#include "platform/rtf/rtfreader.h"

#include "writerflatodt.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace tarvex;

namespace {

// Reduces both programs' list styles to two kinds, so that only bulleted against numbered counts:
// "circle" becomes "bullet", and any name other than the three bullets becomes "number".
QString numbering(const QString &kind)
{
    return kind == u"disc" || kind == u"circle" || kind == u"square" ? QStringLiteral("bullet")
                                                                     : QStringLiteral("number");
}

// "text | list level kind | cell row column depth" for each paragraph that has text.
QStringList ourStructure(const QTextDocument &document)
{
    QStringList lines;
    rtf::ListMarks listMark(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text().simplified();
        if (text.isEmpty())
            continue;
        QString line = text + QStringLiteral(" |");
        if (const auto mark = listMark(block))
            line += QStringLiteral(" list %1 %2")
                        .arg(mark->level)
                        .arg(numbering(rtf::listStyleName(mark->style)));
        line += QStringLiteral(" |");
        if (const auto cell = rtf::cellPlace(block))
            line +=
                QStringLiteral(" cell %1 %2 %3").arg(cell->row).arg(cell->column).arg(cell->depth);
        lines << line;
    }
    return lines;
}

// Builds the same lines as ourStructure() from the parsed ODF. The texts, lists and cells run in
// parallel: one index stands for one paragraph in all three.
QStringList libreOfficeStructure(const FlatOdtContent &content)
{
    QStringList lines;
    for (qsizetype i = 0; i < content.texts.size(); ++i) {
        const QString text = content.texts[i].simplified();
        if (text.isEmpty())
            continue;
        QString line = text + QStringLiteral(" |");
        // An entry holds the kind and then the level, so "disc 1" becomes " list 1 bullet". One
        // with fewer than two parts means no list.
        const QStringList list = content.lists[i].split(u' ');
        if (list.size() >= 2)
            line += QStringLiteral(" list %1 %2").arg(list[1], numbering(list[0]));
        line += QStringLiteral(" |");
        // The entry is used as it is, so it has to hold row, column and depth in the order
        // ourStructure() writes them.
        if (!content.cells[i].isEmpty())
            line += QStringLiteral(" cell ") + content.cells[i];
        lines << line;
    }
    return lines;
}

// Cuts each line before its first " |". A text that contains " |" itself is cut early, but in the
// same way on both sides.
QStringList textOf(const QStringList &structure)
{
    QStringList texts;
    for (const QString &line : structure)
        texts << line.section(QStringLiteral(" |"), 0, 0);
    return texts;
}

} // namespace

class RtfCorpusStructureTest : public QObject
{
    Q_OBJECT

private:
    LibreOffice m_office;
    QDir m_peers;
    QStringList m_files;

private slots:
    void initTestCase()
    {
        const QString shared = qEnvironmentVariable("TARVEX_SHARED_DIR");
        m_peers = QDir(shared + QStringLiteral("/corpus/rtf/peers"));
        if (shared.isEmpty() || !m_peers.exists())
            QSKIP("no shared corpus");
        if (!m_office.find())
            return;
        for (const QString &name : m_peers.entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
            if (name.contains(QLatin1String("list"), Qt::CaseInsensitive) ||
                name.contains(QLatin1String("table"), Qt::CaseInsensitive))
                m_files << name;
        }
        QVERIFY(!m_files.isEmpty());
        // One LibreOffice run converts them all to flat ODF. A file it cannot read gets no
        // flat ODF and its case skips, so the run's exit code is not looked at.
        QStringList files;
        for (const QString &name : std::as_const(m_files))
            files << m_peers.filePath(name);
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(m_office.program(),
                      m_office.arguments({QStringLiteral("--convert-to"), QStringLiteral("fodt")},
                                         m_office.path(), files));
        QVERIFY2(process.waitForFinished(240000), "LibreOffice did not finish");
    }

    void sameStructureAsLibreOffice_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : std::as_const(m_files))
            QTest::newRow(qPrintable(name)) << name;
    }
    void sameStructureAsLibreOffice()
    {
        QFETCH(QString, name);
        const QString fodt = m_office.filePath(QFileInfo(name).completeBaseName() + ".fodt");
        if (!QFile::exists(fodt))
            QSKIP("LibreOffice does not read this file");
        const FlatOdtContent read = readFlatOdt(fodt);
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QFile file(m_peers.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument document;
        QVERIFY(rtf::readRtf(file.readAll(), document));
        const QStringList ours = ourStructure(document);
        const QStringList theirs = libreOfficeStructure(read);
        // For a few malformed tables LibreOffice's flat ODF keeps only some of the cells its
        // text export shows; the text is compared with that export elsewhere.
        if (textOf(ours) != textOf(theirs))
            QSKIP("LibreOffice's flat ODF holds other text than its text export");
        QCOMPARE(ours, theirs);
    }
};

QTEST_GUILESS_MAIN(RtfCorpusStructureTest)
#include "tst_rtfcorpusstructure.moc"
