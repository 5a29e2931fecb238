// List items as other word processors write them, read back: AbiWord puts each item's whole
// paragraph in its \listtext group, after the label; LibreOffice puts only the label there.
// Each program converts a file our writer wrote; a program that is missing or cannot run
// here skips its case.
#include "filebytes.h"
#include "libreoffice.h"
#include "platform/rtf/paragraphstructure.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace tarvex;

namespace {

const QByteArray source =
    "{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1"
    "{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}\\listid1}{\\list{\\listlevel\\levelnfc23"
    "{\\leveltext\\'01\\u8226 ?;}}\\listid2}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}"
    "{\\listoverride\\listid2\\ls2}}\\pard Before\\par\\pard\\ls1\\li720\\fi-360 First item\\par"
    " Second item\\par\\pard\\ls2\\li720\\fi-360 Bullet one\\par\\pard After\\par}";

// The paragraphs, each with its list label ("-" outside lists, "" for an item without one).
QStringList items(const QTextDocument &document)
{
    QStringList lines;
    rtf::ListMarks listMark(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty() && !block.next().isValid())
            continue; // a last empty paragraph, as some writers add
        const auto mark = listMark(block);
        lines << (mark ? mark->label : QStringLiteral("-")) + u' ' + block.text();
    }
    return lines;
}

} // namespace

class RtfListTextTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Runs a converter, or skips the case where it cannot run.
    void convert(const QString &program, const QStringList &arguments, const QString &output)
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        if (!process.waitForFinished(240000) || process.exitCode() != 0 || !QFile::exists(output))
            QSKIP(qPrintable(program + QStringLiteral(" could not convert the file here: ") +
                             QString::fromLocal8Bit(process.readAll())));
    }

    // The first \listtext group, braces and all.
    static QByteArray listTextGroup(const QByteArray &rtf)
    {
        const qsizetype start = rtf.indexOf("{\\listtext");
        if (start < 0)
            return QByteArray();
        int depth = 0;
        for (qsizetype i = start; i < rtf.size(); ++i) {
            if (rtf[i] == '\\')
                ++i; // an escaped brace is text
            else if (rtf[i] == '{')
                ++depth;
            else if (rtf[i] == '}' && --depth == 0)
                return rtf.mid(start, i + 1 - start);
        }
        return rtf.mid(start);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QTextDocument document;
        QVERIFY(rtf::readRtf(source, document));
        QFile file(m_dir.filePath(QStringLiteral("ours.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rtf::writeRtf(document));
    }

    void abiWordItemsAreRead()
    {
        const QString abiword = QStandardPaths::findExecutable(QStringLiteral("abiword"));
        if (abiword.isEmpty())
            QSKIP("AbiWord is not installed");
        const QString output = m_dir.filePath(QStringLiteral("abiword.rtf"));
        convert(abiword,
                {QStringLiteral("--to=rtf"), QStringLiteral("--to-name=") + output,
                 m_dir.filePath(QStringLiteral("ours.rtf"))},
                output);
        const QByteArray rtf = tarvex::test::fileBytes(output);
        // The file this case is about: a \listtext group that goes on to the item's \par.
        const QByteArray group = listTextGroup(rtf);
        QVERIFY2(group.contains("First item") && group.contains("\\par"), group.constData());
        QTextDocument document;
        QVERIFY(rtf::readRtf(rtf, document));
        // AbiWord writes no label and no list: the items are a list's all the same.
        const QString bullet = QStringLiteral("\u2022");
        QCOMPARE(items(document),
                 QStringList({"- Before", bullet + " First item", bullet + " Second item",
                              bullet + " Bullet one", "- After"}));
    }

    void libreOfficeLabelsAreLeftOut()
    {
        LibreOffice office;
        if (!office.find())
            return;
        const QString folder = m_dir.filePath(QStringLiteral("libreoffice"));
        convert(office.program(),
                office.arguments({QStringLiteral("--convert-to"), QStringLiteral("rtf")}, folder,
                                 {m_dir.filePath(QStringLiteral("ours.rtf"))}),
                folder + QStringLiteral("/ours.rtf"));
        const QByteArray rtf = tarvex::test::fileBytes(folder + QStringLiteral("/ours.rtf"));
        QVERIFY2(rtf.contains("{\\listtext"), rtf.constData());
        QTextDocument document;
        QVERIFY(rtf::readRtf(rtf, document));
        QCOMPARE(items(document), QStringList({"- Before", "1. First item", "2. Second item",
                                               QStringLiteral("\u2022 Bullet one"), "- After"}));
    }
};

QTEST_GUILESS_MAIN(RtfListTextTest)
#include "tst_rtflisttext.moc"
