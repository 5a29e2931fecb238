/*
 * Checks CommonDialog's properties and Show methods against ScriptedDialogs, which takes the place
 * of real dialogs. A test queues answers or cancels, sets properties, calls a Show method, and
 * then compares two things: the request the script recorded, which holds what the dialog was shown
 * with, and the properties afterwards, which hold what was chosen. A cancel has to leave the
 * properties as they were, whether it returns normally or, with CancelError on, fails with number
 * 32755. Answers must be queued before the Show that uses them.
 */
#include "platform/dialogs/commondialog.h"
#include "platform/failures/runtimefailure.h"

#include "scripteddialogs.h"

#include <QTest>

using namespace tarvex;

// Lets the kind of dialog be a column of a data table and be fetched with QFETCH.
Q_DECLARE_METATYPE(tarvex::DialogKind)

namespace {

// Descriptions and patterns alternate between the bars, so this string holds three pairs.
const QString FileTypes = QStringLiteral("Text Files|*.txt|Documents|*.doc|All Files|*.*");

// Fails the test unless the call fails with the given number.
template<typename F>
bool failsWith(F call, std::int32_t number)
{
    // A call that returns normally gives false just like one that fails with another number.
    // Exceptions of other types are not caught and go on to the test framework.
    try {
        call();
    } catch (const RuntimeFailure &failure) {
        return failure.number() == number;
    }
    return false;
}

// Queues one Cancel for each kind of dialog, so whichever one a test shows is cancelled.
void cancelEveryKind(ScriptedDialogs &dialogs)
{
    dialogs.cancelOpen();
    dialogs.cancelSave();
    dialogs.cancelColor();
    dialogs.cancelFont();
    dialogs.cancelPrinter();
}

} // namespace

class CommonDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void startsAtTheDefaults()
    {
        ScriptedDialogs dialogs;
        const CommonDialog dialog(dialogs);
        QCOMPARE(dialog.CancelError(), false);
        QCOMPARE(dialog.Flags(), 0);
        QCOMPARE(dialog.FileName(), QString());
        QCOMPARE(dialog.Filter(), QString());
        QCOMPARE(dialog.Color(), 0u);
        QCOMPARE(dialog.FontName(), QString());
        QCOMPARE(dialog.FontSize(), 8.0f);
        QVERIFY(!dialog.FontBold() && !dialog.FontItalic() && !dialog.FontUnderline() &&
                !dialog.FontStrikethru());
        QCOMPARE(dialog.PrinterDefault(), false);
    }

    void showOpenPresentsThePropertiesAndTakesThePath()
    {
        ScriptedDialogs dialogs;
        dialogs.answerOpen(QStringLiteral("/home/u/letter.txt"));
        CommonDialog dialog(dialogs);
        dialog.setFileName(QStringLiteral("*.txt"));
        dialog.setFilter(FileTypes);
        dialog.setFlags(DialogFlags::CreatePrompt);
        dialog.setCancelError(true);

        dialog.ShowOpen();

        QCOMPARE(dialogs.count(), 1);
        // The request keeps the values from the time of the show: its file name is still "*.txt"
        // although the dialog's FileName has become the chosen path.
        const DialogRequest &shown = dialogs.last();
        QCOMPARE(shown.kind, DialogKind::Open);
        QCOMPARE(shown.file.fileName, QStringLiteral("*.txt"));
        QCOMPARE(shown.file.filter, FileTypes);
        // The number behind DialogFlags::CreatePrompt, written out so that a changed constant
        // fails the test.
        QCOMPARE(shown.file.flags, 8192);
        QCOMPARE(dialog.FileName(), QStringLiteral("/home/u/letter.txt"));
        QCOMPARE(dialog.Filter(), FileTypes);
        QCOMPARE(dialog.Flags(), 8192);
    }

    void propertiesAreKeptBetweenShows()
    {
        ScriptedDialogs dialogs;
        // Answers are used in the order they were queued, so the first ShowSave gets a.txt and the
        // second b.txt.
        dialogs.answerSave(QStringLiteral("/tmp/a.txt"));
        dialogs.answerSave(QStringLiteral("/tmp/b.txt"));
        CommonDialog dialog(dialogs);
        dialog.setFileName(QStringLiteral("NoName.txt"));
        dialog.setFilter(FileTypes);
        dialog.setFlags(DialogFlags::OverwritePrompt);

        dialog.ShowSave();
        dialog.ShowSave();

        const QList<DialogRequest> shown = dialogs.requests(DialogKind::Save);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].file.fileName, QStringLiteral("NoName.txt"));
        // The second Show starts with the name the first one chose.
        QCOMPARE(shown[1].file.fileName, QStringLiteral("/tmp/a.txt"));
        QCOMPARE(shown[1].file.filter, FileTypes);
        QCOMPARE(shown[1].file.flags, 2);
        QCOMPARE(dialog.FileName(), QStringLiteral("/tmp/b.txt"));
    }

    // With CancelError off a cancelled Save returns normally; its result tells the two apart.
    void showSaveTellsAConfirmedNameFromACancel()
    {
        ScriptedDialogs dialogs;
        dialogs.answerSave(QStringLiteral("/tmp/a.txt"));
        dialogs.cancelSave();
        CommonDialog dialog(dialogs);
        QVERIFY(dialog.ShowSave());
        QVERIFY(!dialog.ShowSave());
        // The cancelled second show neither clears the name nor goes back to an earlier one.
        QCOMPARE(dialog.FileName(), QStringLiteral("/tmp/a.txt"));
    }

    void cancelWithoutCancelErrorKeepsEveryProperty_data()
    {
        QTest::addColumn<DialogKind>("kind");
        QTest::newRow("open") << DialogKind::Open;
        QTest::newRow("save") << DialogKind::Save;
        QTest::newRow("color") << DialogKind::Color;
        QTest::newRow("font") << DialogKind::Font;
        QTest::newRow("printer") << DialogKind::Printer;
    }

    void cancelWithoutCancelErrorKeepsEveryProperty()
    {
        QFETCH(DialogKind, kind);
        ScriptedDialogs dialogs;
        // One cancel for each kind is queued, so the same test body serves all rows; the count and
        // kind checked below show that a single dialog of the right kind appeared.
        cancelEveryKind(dialogs);
        CommonDialog dialog(dialogs);
        setEverything(dialog);

        show(dialog, kind); // returns normally

        QCOMPARE(dialogs.count(), 1);
        QCOMPARE(dialogs.last().kind, kind);
        checkEverything(dialog);
    }

    void cancelWithCancelErrorFailsWithTheCancelNumber_data()
    {
        // Both cancel tests run over the same rows, so a kind added there is covered with
        // CancelError on and off.
        cancelWithoutCancelErrorKeepsEveryProperty_data();
    }

    void cancelWithCancelErrorFailsWithTheCancelNumber()
    {
        QFETCH(DialogKind, kind);
        ScriptedDialogs dialogs;
        cancelEveryKind(dialogs);
        CommonDialog dialog(dialogs);
        setEverything(dialog);
        // Set after setEverything, which does not touch CancelError.
        dialog.setCancelError(true);

        QVERIFY(failsWith([&] { show(dialog, kind); }, 32755));
        // The literal pins the constant, and the line before shows that the failure really carries
        // that number.
        QCOMPARE(CancelErrorNumber, 32755);
        // The failure must not cost any property either: the values are the same as after a cancel
        // that returns normally.
        checkEverything(dialog);
    }

    void theCancelNumberIsNoFileErrorCode()
    {
        // code() is a 16-bit value; 32755 is still below its upper limit of 32767. It must differ
        // from the listed file codes, so that a handler choosing by code does not take a cancel
        // for a file error.
        const std::int16_t code = RuntimeFailure(CancelErrorNumber).code();
        for (const int fileCode : {52, 53, 58, 71, 75})
            QVERIFY(code != fileCode);
    }

    void aChosenShowWithCancelErrorDoesNotFail()
    {
        ScriptedDialogs dialogs;
        dialogs.answerOpen(QStringLiteral("/x/y.doc"));
        CommonDialog dialog(dialogs);
        // CancelError concerns cancelling only: with a chosen file the show returns normally, and
        // an exception here would fail the test.
        dialog.setCancelError(true);
        dialog.ShowOpen();
        QCOMPARE(dialog.FileName(), QStringLiteral("/x/y.doc"));
    }

    void showColorStartsWithTheColourAndTakesTheChoice()
    {
        ScriptedDialogs dialogs;
        dialogs.answerColor(0x00FF8000u);
        CommonDialog dialog(dialogs);
        dialog.setColor(0x00123456u);
        dialog.ShowColor();
        // The script saw the colour set before the show, while the property now holds the answer.
        QCOMPARE(dialogs.last().color, 0x00123456u);
        QCOMPARE(dialog.Color(), 0x00FF8000u);
    }

    void showFontPassesTheFontAndFlagsAndTakesEveryPart()
    {
        ScriptedDialogs dialogs;
        // The fields after the size are bold, italic, underline, strikethrough and colour. Bold is
        // on and italic off, the opposite of what the dialog is set up with below, so a part that
        // was not taken over would show.
        dialogs.answerFont(FontChoice{QStringLiteral("DejaVu Serif"), 13.5f, true, false, true,
                                      true, 0x000000FFu});
        CommonDialog dialog(dialogs);
        dialog.setColor(0x00123456u);
        dialog.setFontName(QStringLiteral("DejaVu Sans"));
        dialog.setFontSize(10.0f);
        dialog.setFontItalic(true);
        dialog.setFlags(DialogFlags::ScreenFontsEffectsForceExist);

        dialog.ShowFont();

        const DialogRequest &shown = dialogs.last();
        QCOMPARE(shown.kind, DialogKind::Font);
        // 65793 is 0x10101, so the flags reach the presenter as three set bits and unchanged.
        QCOMPARE(shown.fontFlags, 65793);
        QCOMPARE(shown.font.name, QStringLiteral("DejaVu Sans"));
        QCOMPARE(shown.font.size, 10.0f);
        QVERIFY(shown.font.italic && !shown.font.bold);
        QCOMPARE(shown.font.color, 0x00123456u);
        QCOMPARE(dialog.FontName(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(dialog.FontSize(), 13.5f);
        QVERIFY(dialog.FontBold());
        QVERIFY(!dialog.FontItalic());
        QVERIFY(dialog.FontUnderline());
        QVERIFY(dialog.FontStrikethru());
        // One Color for both: the font dialog's colour effect is the dialog's Color.
        QCOMPARE(dialog.Color(), 0x000000FFu);
    }

    void showPrinterPassesPrinterDefaultAndTakesTheCopies()
    {
        ScriptedDialogs dialogs;
        dialogs.answerPrinter(std::int16_t(3));
        CommonDialog dialog(dialogs);
        dialog.setPrinterDefault(true);
        dialog.ShowPrinter();
        QVERIFY(dialogs.last().makeDefault);
        // No copies were set, so the dialog is shown with 1; the 3 from the answer arrives in
        // Copies only afterwards.
        QCOMPARE(dialogs.last().copies, std::int16_t(1));
        QCOMPARE(dialog.Copies(), std::int16_t(3));
    }

private:
    // Maps a row's kind to its Show method. ShowSave stands apart because it returns a result,
    // which a void function cannot pass on; the other methods return nothing.
    static void show(CommonDialog &dialog, DialogKind kind)
    {
        switch (kind) {
        case DialogKind::Open:
            return dialog.ShowOpen();
        case DialogKind::Save:
            dialog.ShowSave();
            return;
        case DialogKind::Color:
            return dialog.ShowColor();
        case DialogKind::Font:
            return dialog.ShowFont();
        case DialogKind::Printer:
            return dialog.ShowPrinter();
        }
    }

    // Gives properties values that differ from the defaults, so that a reset during a cancelled
    // show would be noticed. Italic and strikethrough stay off to catch flags being switched on or
    // mixed up. The values must match those in checkEverything.
    static void setEverything(CommonDialog &dialog)
    {
        dialog.setFileName(QStringLiteral("/docs/old.txt"));
        dialog.setFilter(FileTypes);
        dialog.setFlags(2);
        dialog.setColor(0x00010203u);
        dialog.setFontName(QStringLiteral("DejaVu Sans Mono"));
        dialog.setFontSize(11.25f);
        dialog.setFontBold(true);
        dialog.setFontUnderline(true);
        dialog.setPrinterDefault(true);
        dialog.setCopies(4);
    }

    // Counterpart of setEverything, to be changed together with it. A failed QCOMPARE marks the
    // test as failed but returns only from this helper, so the tests call it as their last step.
    static void checkEverything(const CommonDialog &dialog)
    {
        QCOMPARE(dialog.FileName(), QStringLiteral("/docs/old.txt"));
        QCOMPARE(dialog.Filter(), FileTypes);
        QCOMPARE(dialog.Flags(), 2);
        QCOMPARE(dialog.Color(), 0x00010203u);
        QCOMPARE(dialog.FontName(), QStringLiteral("DejaVu Sans Mono"));
        QCOMPARE(dialog.FontSize(), 11.25f);
        QVERIFY(dialog.FontBold());
        QVERIFY(!dialog.FontItalic());
        QVERIFY(dialog.FontUnderline());
        QVERIFY(!dialog.FontStrikethru());
        QVERIFY(dialog.PrinterDefault());
        QCOMPARE(dialog.Copies(), std::int16_t(4));
    }
};

QTEST_GUILESS_MAIN(CommonDialogTest)
#include "tst_commondialog.moc"
