// The Font command's strikeout and colour in the document: the formatted save keeps them and
// LibreOffice reads them back.
#include "appearancewindow.h"
#include "libreoffice.h"
#include "writerflatodt.h"

#include "platform/richtext/richtextbox.h"

#include <QAction>
#include <QFile>
#include <QtTest>

using namespace tarvex;

// One test takes the format through three stages: the editor, the RTF text it saves, and the flat
// ODT that LibreOffice makes of that file. A failure thus tells which stage lost it.
class FontEffectsFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void strikeoutAndColourAreSavedAndReadBackByLibreOffice()
    {
        StartedWindow started;
        FrmMain &window = *started.window;
        RichTextBox &editor = *window.txtEditor;
        editor.setText(QStringLiteral("keep struck keep"));
        // In "keep struck keep" the word "struck" takes positions 5 to 10, leaving unstruck text
        // on both sides.
        editor.setSelStart(5);
        editor.setSelLength(6);
        const FontChoice choice{
            QStringLiteral("DejaVu Sans"), 12.0f, false, false, false, true, 0x00008000u};
        started.services.dialogs.answerFont(choice);
        window.mnuFontType->trigger();

        const rtf::RunFormat shown = formatAt(editor, 5);
        QVERIFY(shown.strike);
        QCOMPARE(shown.color, QColor(0, 0x80, 0));

        LibreOffice office;
        const QString path = office.filePath(QStringLiteral("effects.rtf"));
        editor.SaveFile(path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        QVERIFY2(rtf.contains("\\strike"), rtf.constData());
        // The green part 0x80 of the choice is written as decimal 128 in the RTF colour table.
        QVERIFY2(rtf.contains("\\red0\\green128\\blue0"), rtf.constData());

        // Where find() gives false the test ends here, with the checks of the saved RTF already
        // made.
        if (!office.find())
            return;
        office.convert({QStringLiteral("--convert-to"), QStringLiteral("fodt")}, office.path(),
                       {path});
        // A check that fails inside convert() cannot return from this function, so the failure is
        // looked up before the output is read.
        if (QTest::currentTestFailed())
            return;

        const FlatOdtContent read = readFlatOdt(office.filePath(QStringLiteral("effects.fodt")));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        const auto struck = std::find_if(read.runs.begin(), read.runs.end(),
                                         [](const rtf::TextRun &run) { return run.format.strike; });
        // Must come before the iterator is used: with no struck run it would be the end iterator.
        QVERIFY(struck != read.runs.end());
        QCOMPARE(struck->text, QStringLiteral("struck"));
        QCOMPARE(struck->format.color, QColor(0, 0x80, 0));
        QCOMPARE(struck->format.font, QStringLiteral("DejaVu Sans"));
        for (const rtf::TextRun &run : read.runs) {
            // Compares addresses, not contents, so only the very run found above is left out, and
            // a second struck run would fail.
            if (&run != &*struck)
                QVERIFY2(!run.format.strike, qPrintable(run.text));
        }
    }
};

QTEST_MAIN(FontEffectsFilesTest)
#include "tst_fonteffectsfiles.moc"
