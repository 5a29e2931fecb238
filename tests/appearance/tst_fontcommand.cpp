// The Font command of the Edit menu: the font dialog with its effects, then its seven values
// onto the editor's selection, also after a cancel.
#include "appearancewindow.h"

#include "platform/dialogs/commondialog.h"
#include "platform/richtext/richtextbox.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;

namespace {

// Every effect is on, and the family and size differ from the editor's starting Times New Roman at
// 14.25, so a value the command fails to carry over shows up in the comparison.
const FontChoice serifEverything{
    QStringLiteral("DejaVu Serif"), 20.0f, true, true, true, true, 0x000000FFu};

} // namespace

// Each test scripts the dialog's answer, runs the command and reads the result back character by
// character through formatAt(). Positions count from 0 in the document.
class FontCommandTest : public QObject
{
    Q_OBJECT

private:
    // Rebuilt by init() and released by cleanup(), so the accessors below may be used only while a
    // test function runs, and no test sees the formats or dialog values of another.
    std::unique_ptr<StartedWindow> m_started;
    FrmMain &window() { return *m_started->window; }
    RichTextBox &editor() { return *window().txtEditor; }
    ScriptedDialogs &dialogs() { return m_started->services.dialogs; }

    // Selects positions 4, 5 and 6 of "one two three"; 3 and 7 are the blanks on either side. The
    // start is set before the length, because the length counts from it.
    void selectWordTwo()
    {
        editor().setText(QStringLiteral("one two three"));
        editor().setSelStart(4);
        editor().setSelLength(3);
    }

    // A failing QCOMPARE returns from this helper alone: the failure is recorded, but the calling
    // test goes on with its next line.
    static void compareToChoice(const rtf::RunFormat &format, const FontChoice &choice)
    {
        QCOMPARE(format.font, choice.name);
        // The choice holds a float and the format a double; QCOMPARE needs both sides of one type.
        // Sizes such as 20 and 12 are exact in either.
        QCOMPARE(format.size, double(choice.size));
        QCOMPARE(format.bold, choice.bold);
        QCOMPARE(format.italic, choice.italic);
        QCOMPARE(format.underline, choice.underline);
        QCOMPARE(format.strike, choice.strikethru);
        QCOMPARE(format.color, fromRef(choice.color));
    }

private slots:
    void init() { m_started = std::make_unique<StartedWindow>(); }
    void cleanup() { m_started.reset(); }

    void showsTheDialogWithEffectsAndAppliesEveryValueToTheSelection()
    {
        selectWordTwo();
        const rtf::RunFormat plain = formatAt(editor(), 0);
        // The answer has to be in place before the trigger, since the command asks for it while
        // trigger() is still running.
        dialogs().answerFont(serifEverything);

        window().mnuFontType->trigger();

        QCOMPARE(dialogs().count(DialogKind::Font), 1);
        QCOMPARE(dialogs().last().fontFlags, 65793);
        for (int position : {4, 5, 6})
            compareToChoice(formatAt(editor(), position), serifEverything);
        // The blanks right before and after the word catch a format that spills over either end of
        // the selection.
        for (int outside : {3, 7})
            QCOMPARE(formatAt(editor(), outside), plain);
        QCOMPARE(editor().Text(), QStringLiteral("one two three"));
    }

    void withoutASelectionStylesWhatIsTypedNext()
    {
        editor().setText(QStringLiteral("ab"));
        // Puts the caret between "a" and "b" with no length set, so there is no text for the
        // values to land on.
        editor().setSelStart(1);
        dialogs().answerFont(serifEverything);

        window().mnuFontType->trigger();
        // The key goes to whatever widget has the focus, so this also relies on the editor having
        // it once the command is done.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x"));

        QCOMPARE(editor().Text(), QStringLiteral("axb"));
        // In "axb" the typed "x" is at position 1; the "a" before it must keep the old font.
        compareToChoice(formatAt(editor(), 1), serifEverything);
        QCOMPARE(formatAt(editor(), 0).font, QStringLiteral("Times New Roman"));
    }

    // Before any use the dialog holds the editor's own font, so a first cancel changes
    // nothing that shows; later cancels apply the values of the last use.
    void aCancelledDialogStillAppliesItsValues()
    {
        selectWordTwo();
        const rtf::RunFormat before = formatAt(editor(), 4);
        dialogs().cancelFont();
        window().mnuFontType->trigger();

        const DialogRequest &first = dialogs().last();
        QCOMPARE(first.font.name, QStringLiteral("Times New Roman"));
        QCOMPARE(first.font.size, 14.25f);
        QVERIFY(!first.font.bold && !first.font.italic && !first.font.underline &&
                !first.font.strikethru);
        const rtf::RunFormat afterCancel = formatAt(editor(), 4);
        QCOMPARE(afterCancel.font, before.font);
        QCOMPARE(afterCancel.size, before.size);
        QCOMPARE(afterCancel.bold, false);
        QCOMPARE(afterCancel.strike, false);
        // Compares the colours as shown, not as stored: shownColor() takes the automatic colour as
        // the editor's text colour, so an explicit colour that looks the same passes too.
        QCOMPARE(shownColor(afterCancel, editor()), shownColor(before, editor()));

        dialogs().answerFont(serifEverything);
        window().mnuFontType->trigger();
        // Moves on to "one", which no choice has reached yet, so serif text there can only come
        // from the cancelled dialog.
        editor().setSelStart(0);
        editor().setSelLength(3);
        dialogs().cancelFont();
        window().mnuFontType->trigger();

        // Shown with the values of the last use, and those applied to "one".
        QCOMPARE(dialogs().last().font.name, serifEverything.name);
        QCOMPARE(dialogs().last().font.color, serifEverything.color);
        compareToChoice(formatAt(editor(), 0), serifEverything);
        // Position 8 is the "t" of "three", which was in neither selection.
        QCOMPARE(formatAt(editor(), 8).font, QStringLiteral("Times New Roman"));
    }

    // Switching bold on or off leaves the indicators as they were until the next click or
    // key release in the editor; no other control changes and the focus stays.
    void leavesTheIndicatorsAndEveryOtherControl_data()
    {
        QTest::addColumn<bool>("bold");
        QTest::newRow("bold on") << true;
        QTest::newRow("bold off") << false;
    }
    void leavesTheIndicatorsAndEveryOtherControl()
    {
        QFETCH(bool, bold);
        selectWordTwo();
        // The text and its indicator start in the state opposite to the answer. With "bold on" the
        // word is plain and the label hidden, so a command that refreshed the label would make it
        // appear.
        editor().setSelBold(!bold);
        window().lblBold->setVisible(!bold);
        // Taken after the label was set by hand, so that only changes made by the command count.
        const ControlLooks before = ControlLooks::of(window());
        QWidget *focus = QApplication::focusWidget();
        FontChoice choice = serifEverything;
        choice.bold = bold;
        dialogs().answerFont(choice);

        window().mnuFontType->trigger();

        QCOMPARE(formatAt(editor(), 4).bold, bold);
        QCOMPARE(ControlLooks::of(window()).changedFrom(before), QStringList());
        QCOMPARE(window().lblBold->isVisible(), !bold);
        QCOMPARE(QApplication::focusWidget(), focus);
    }

    // Qt names a family that several foundries make with its foundry ("Z003 [urw]"); the
    // document, its RTF font table and the dialog's FontName know the family alone.
    void aFontNameLosesItsFoundry_data()
    {
        QTest::addColumn<QString>("answered");
        QTest::addColumn<QString>("family");
        QTest::newRow("foundry") << "Z003 [urw]"
                                 << "Z003";
        QTest::newRow("family of two words") << "Nimbus Sans Narrow [UKWN]"
                                             << "Nimbus Sans Narrow";
        QTest::newRow("no foundry") << "DejaVu Serif"
                                    << "DejaVu Serif";
    }
    void aFontNameLosesItsFoundry()
    {
        QFETCH(QString, answered);
        QFETCH(QString, family);
        selectWordTwo();
        FontChoice choice = serifEverything;
        choice.name = answered;
        dialogs().answerFont(choice);

        window().mnuFontType->trigger();

        QCOMPARE(formatAt(editor(), 4).font, family);
        QCOMPARE(window().fontDialog->FontName(), family);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("font.rtf"));
        editor().SaveFile(path);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray rtf = saved.readAll();
        // The blank in front and the ";}" behind pin down the end of a font table entry: for "Z003
        // [urw]" the file must hold " Z003;}".
        QVERIFY2(rtf.contains(" " + family.toLatin1() + ";}"), rtf.constData());
        // The text "one two three" has no bracket of its own, so a "[" in the file could only come
        // from a foundry name.
        QVERIFY2(!rtf.contains('['), rtf.constData());
    }

    void ctrlFRunsIt()
    {
        selectWordTwo();
        dialogs().answerFont(serifEverything);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(dialogs().count(DialogKind::Font), 1);
        QCOMPARE(formatAt(editor(), 4).font, serifEverything.name);
    }
};

// Supplies main(). The moc output is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(FontCommandTest)
#include "tst_fontcommand.moc"
