// The text commands in the started window: Select All, case conversion, Insert Date, the
// Word Wrap Mode mark, and the two pop-up menus.
#include "editedwindow.h"

#include "editing/caseconversion.h"
#include "editing/insertdate.h"
#include "editing/selectall.h"
#include "platform/dialogs/commondialog.h"
#include "platform/richtext/richtextbox.h"
#include "window/frmmain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using namespace tarvex;

namespace {

// The default locale for the life of a test.
class LocaleFixed
{
public:
    // The member m_before is initialised before this body runs, so it already holds the old
    // default locale when setDefault replaces it.
    explicit LocaleFixed(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleFixed() { QLocale::setDefault(m_before); }
    // A copy would put the old locale back a second time, perhaps in the middle of another test,
    // so there is none.
    LocaleFixed(const LocaleFixed &) = delete;
    LocaleFixed &operator=(const LocaleFixed &) = delete;

private:
    QLocale m_before;
};

} // namespace

class TextCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_w = std::make_unique<EditedWindow>(); }
    void cleanup()
    {
        // QVERIFY returns from cleanup when it fails, so the reset below is then skipped; the
        // assignment in init still replaces the old window.
        QVERIFY(m_w->clipboardUntouched());
        m_w.reset();
    }

    void selectAllSelectsTheWholeText_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        for (const char *item : {"mnuSelectAll", "mnuSelect"}) {
            QTest::addRow("%s, empty document", item) << item << "";
            QTest::addRow("%s, one line", item) << item << "one line";
            // A line break counts as two characters, CR and LF, so this text must give a selection
            // of 3 + 2 + 3 + 2 = 10.
            QTest::addRow("%s, lines and an empty last one", item) << item << "one\r\ntwo\r\n";
        }
    }
    void selectAllSelectsTheWholeText()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        editor().setText(text);
        // Starting from a place other than 0 shows that the command moves the start itself. In the
        // empty document 2 lies past the end, and the result must still be 0.
        editor().setSelStart(2);

        // The row holds an object name, looked up at run time: renaming an item in the window
        // breaks the test here and not at compile time.
        w().findChild<QAction *>(item)->trigger();

        QCOMPARE(editor().SelStart(), 0);
        QCOMPARE(editor().SelLength(), text.length());
        QCOMPARE(editor().SelText(), text);
    }

    void selectAllRefreshesNothingElse()
    {
        m_w->keys("some words");
        m_w->click(3);
        QCOMPARE(w().lblHighlighted->text(), QString("0"));
        w().mnuSelectAll->trigger();
        QCOMPARE(editor().SelLength(), 10);
        // Ten characters are selected now, yet the label keeps its 0 and Cut and Copy stay
        // disabled: the command sets the selection without the refresh. A change that makes it
        // refresh must change this test.
        QCOMPARE(w().lblHighlighted->text(), QString("0"));
        QVERIFY(!w().cmdCut->isEnabled() && !w().mnuCopy->isEnabled());
    }

    void ctrlASelectsAllFromTheEditor()
    {
        m_w->keys("typed text");
        m_w->key(Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(editor().SelStart(), 0);
        QCOMPARE(editor().SelText(), QString("typed text"));
    }

    void selectAllIsACommandOfItsOwn()
    {
        // The Print button runs it directly, without the menu.
        editor().setText("abc\r\ndef");
        selectAll(editor());
        QCOMPARE(editor().SelLength(), 8);
    }

    void convertedCasePerCharacter_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::newRow("letters, digits, blanks") << "en_US"
                                                 << "Mixed case 123, and\r\nbreaks!"
                                                 << "MIXED CASE 123, AND\r\nBREAKS!"
                                                 << "mixed case 123, and\r\nbreaks!";
        QTest::newRow("accented letters") << "fr_FR"
                                          << "Été à Noël"
                                          << "ÉTÉ À NOËL"
                                          << "été à noël";
        // Sharp s has a capital of two letters: it stays, the length with it.
        QTest::newRow("sharp s") << "de_DE"
                                 << "Straße"
                                 << "STRAßE"
                                 << "straße";
        QTest::newRow("Turkish dotted and dotless i") << "tr_TR"
                                                      << "iıİI"
                                                      << "İIİI"
                                                      << "iıiı";
        QTest::newRow("Greek") << "el_GR"
                               << "Αβγ"
                               << "ΑΒΓ"
                               << "αβγ";
        // A capital sigma that ends a word lowercases to the final form, whatever the locale;
        // apostrophes and combining marks do not end the word or start another.
        QTest::newRow("words ending in sigma") << "el_GR"
                                               << "ΟΔΟΣ ΣΟΦΟΣ."
                                               << "ΟΔΟΣ ΣΟΦΟΣ."
                                               << "οδος σοφος.";
        QTest::newRow("sigma ending a word, English rules") << "en_US"
                                                            << "ΟΔΟΣ"
                                                            << "ΟΔΟΣ"
                                                            << "οδος";
        // The final form needs a letter before the sigma as well as none after it. Here each one
        // stands alone, so both become σ.
        QTest::newRow("sigma alone") << "el_GR"
                                     << "Σ Σ."
                                     << "Σ Σ."
                                     << "σ σ.";
        // The apostrophe is passed over in the search for a following letter; Α is found, so the
        // sigma is inside the word and becomes σ.
        QTest::newRow("sigma before an apostrophe and a letter") << "el_GR"
                                                                 << "ΑΣ'Α"
                                                                 << "ΑΣ'Α"
                                                                 << "ασ'α";
        // The accent after the sigma is passed over too, then the blank ends the word: the result
        // is ς, with the mark still behind it.
        QTest::newRow("sigma before a combining mark") << "el_GR"
                                                       << "ΑΣ\u0301 Α"
                                                       << "ΑΣ\u0301 Α"
                                                       << "ας\u0301 α";
        QTest::newRow("sigma after an apostrophe") << "el_GR"
                                                   << "Α'Σ"
                                                   << "Α'Σ"
                                                   << "α'ς";
        // U+10400 takes two QChars in a QString. Read one unit at a time, the sigma would seem to
        // follow half a surrogate pair and not a letter, and would become σ.
        QTest::newRow("sigma after a letter outside the basic plane") << "en_US"
                                                                      << "\U00010400Σ"
                                                                      << "\U00010400Σ"
                                                                      << "\U00010428ς";
        QTest::newRow("outside the basic plane") << "en_US"
                                                 << "a\U00010428b"
                                                 << "A\U00010400B"
                                                 << "a\U00010428b";
        QTest::newRow("no letters") << "en_US"
                                    << "12 + 3 = 15"
                                    << "12 + 3 = 15"
                                    << "12 + 3 = 15";
    }
    void convertedCasePerCharacter()
    {
        QFETCH(QString, locale);
        QFETCH(QString, text);
        // The rules are passed in, so this test needs no LocaleFixed and does not depend on the
        // machine's locale.
        const QLocale rules(locale);
        QTEST(convertedCase(text, LetterCase::Upper, rules), "upper");
        QTEST(convertedCase(text, LetterCase::Lower, rules), "lower");
    }

    // Whether a sigma ends a word is read from the paragraph around it: the letters of
    // another format, and those outside the selection, count.
    void lowercaseSigmaReadsTheWordAroundIt_data()
    {
        QTest::addColumn<QString>("text");
        // One character from boldFrom on is made bold; a value equal to the length of the text, as
        // 5 for ΟΔΟΣΑ, means none.
        QTest::addColumn<int>("boldFrom");
        QTest::addColumn<int>("selectFrom");
        QTest::addColumn<int>("selectTo");
        QTest::addColumn<QString>("lowered");
        // The bold sigma at 3 is a run of its own. Judged by that run alone it would have no
        // letter before it and become σ.
        QTest::newRow("the last sigma bold alone") << "ΟΔΟΣ" << 3 << 0 << 4 << "οδος";
        // The selection ends after the sigma at 3, but the unselected Α at 4 still belongs to the
        // word: the sigma becomes σ, and the Α keeps its case.
        QTest::newRow("the word goes on past the selection") << "ΟΔΟΣΑ" << 5 << 0 << 4 << "οδοσΑ";
        QTest::newRow("the sigma alone selected, after letters")
            << "ΟΔΟΣ ΝΕΟΣ" << 9 << 3 << 4 << "ΟΔΟς ΝΕΟΣ";
        QTest::newRow("the sigma bold alone, a letter after it") << "ΑΣΑ" << 1 << 0 << 3 << "ασα";
    }
    void lowercaseSigmaReadsTheWordAroundIt()
    {
        QFETCH(QString, text);
        QFETCH(int, boldFrom);
        QFETCH(int, selectFrom);
        QFETCH(int, selectTo);
        const LocaleFixed greek(QLocale(QLocale::Greek, QLocale::Greece));
        editor().setText(text);
        if (boldFrom < text.size()) {
            m_w->drag(boldFrom, boldFrom + 1);
            w().mnuBold->trigger();
        }
        m_w->drag(selectFrom, selectTo);

        w().mnuLower->trigger();

        QTEST(editor().Text(), "lowered");
    }

    // "plain BOLD italic" with a bold and an italic word, all of it selected.
    void conversionKeepsEachWordsStyle_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("converted");
        QTest::newRow("mnuUpper") << "mnuUpper"
                                  << "PLAIN BOLD ITALIC";
        QTest::newRow("mnuUpper2") << "mnuUpper2"
                                   << "PLAIN BOLD ITALIC";
        QTest::newRow("mnuLower") << "mnuLower"
                                  << "plain bold italic";
        QTest::newRow("mnuLower2") << "mnuLower2"
                                   << "plain bold italic";
    }
    void conversionKeepsEachWordsStyle()
    {
        QFETCH(QString, item);
        const LocaleFixed english(QLocale(QLocale::English, QLocale::UnitedStates));
        m_w->keys("plain BOLD italic");
        // Positions in the typed text: plain is 0 to 4, BOLD 6 to 9, italic 11 to 16. A drag names
        // the start and the place after the last character.
        m_w->drag(6, 10);
        w().mnuBold->trigger();
        m_w->drag(11, 17);
        w().mnuItalic->trigger();
        m_w->drag(0, 17);
        // A marker no count would produce: if the conversion refreshed the label, this text would
        // be gone at the end. It is set after the last drag, which may write the label itself.
        w().lblHighlighted->setText("before");

        w().findChild<QAction *>(item)->trigger();

        QTEST(editor().Text(), "converted");
        QCOMPARE(editor().TextLength(), 17);
        // Start, length, bold, italic. The first run takes the blank at 5 with the plain word; the
        // blank at 10 is in no run.
        const std::tuple<int, int, StyleState, StyleState> runs[] = {
            {0, 6, StyleState::False, StyleState::False},
            {6, 4, StyleState::True, StyleState::False},
            {11, 6, StyleState::False, StyleState::True}};
        for (const auto &[start, length, bold, italic] : runs) {
            editor().setSelStart(start);
            editor().setSelLength(length);
            QCOMPARE(editor().SelBold(), bold);
            QCOMPARE(editor().SelItalic(), italic);
        }
        QCOMPARE(w().lblHighlighted->text(), QString("before"));
    }

    void conversionOfNothingChangesNothing()
    {
        m_w->keys("Some Text");
        m_w->click(4);
        QSignalSpy changes(&editor(), &RichTextBox::Change);
        w().mnuUpper->trigger();
        w().mnuLower->trigger();
        QCOMPARE(editor().Text(), QString("Some Text"));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(editor().SelStart(), 4);
    }

    // The system's short date form, here the one of a fixed locale.
    void insertDateInTheShortForm_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("date");
        // Day 24 cannot be a month, so a swapped order would show. The forms come from the locale
        // data in Qt.
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "12/24/26";
        QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << "24.12.26";
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << "24/12/2026";
    }
    void insertDateInTheShortForm()
    {
        QFETCH(QLocale, locale);
        const LocaleFixed fixed(locale);
        editor().setText("old");
        insertDate(editor(), QDate(2026, 12, 24));
        QTEST(editor().Text(), "date");
    }

    // Both items with a command replace the whole document by today's date.
    void insertDateReplacesTheDocument_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("mnuDate1") << "mnuDate1";
        QTest::newRow("mnuDate2, the blank one") << "mnuDate2";
    }
    void insertDateReplacesTheDocument()
    {
        QFETCH(QString, item);
        const LocaleFixed german(QLocale(QLocale::German, QLocale::Germany));
        m_w->pane().setText("buffer");
        m_w->keys("first line");
        m_w->key(Qt::Key_Return);
        m_w->keys("second line");
        m_w->drag(0, 5);
        // The answer is queued first, because the question comes up inside the trigger.
        m_w->services().messages.answer(MsgAnswer::Yes);
        w().mnuClear->trigger();
        // Clearing disables the button, so finding it enabled at the end shows that the inserted
        // date brought the refresh.
        QVERIFY(!w().cmdClear->isEnabled());
        // The date is read on both sides of the command, and either is accepted, so a run across
        // midnight does not fail.
        const QDate before = QDate::currentDate();

        w().findChild<QAction *>(item)->trigger();

        const QDate after = QDate::currentDate();
        const QString text = editor().Text();
        QVERIFY2(text == QLocale().toString(before, QLocale::ShortFormat) ||
                     text == QLocale().toString(after, QLocale::ShortFormat),
                 qPrintable(text));
        QVERIFY(w().cmdClear->isEnabled() && w().mnuClear->isEnabled());
        QCOMPARE(m_w->pane().Text(), QString("buffer"));
        QCOMPARE(w().windowTitle(), QString("NoName.txt  -  Tarvex 2.0b"));
        QCOMPARE(w().saveAsDialog->FileName(), QString("NoName.txt"));
    }

    void wordWrapModeFlipsItsMarkOnly()
    {
        QTextEdit *edit = editor().findChild<QTextEdit *>();
        QVERIFY(w().mnuWrap->isChecked());
        w().mnuWrap->trigger();
        QVERIFY(!w().mnuWrap->isChecked());
        // The mark is off, yet the editor still wraps at the widget's width: the item changes its
        // own check mark and nothing of the wrapping. Hence the same value is expected after both
        // triggers.
        QCOMPARE(edit->lineWrapMode(), QTextEdit::WidgetWidth);
        w().mnuWrap->trigger();
        QVERIFY(w().mnuWrap->isChecked());
        QCOMPARE(edit->lineWrapMode(), QTextEdit::WidgetWidth);
    }

    void popupsOpenOnTheRightButtonOnly_data()
    {
        QTest::addColumn<bool>("overPane");
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("menu");
        const std::pair<const char *, Qt::MouseButton> buttons[] = {
            {"left", Qt::LeftButton}, {"middle", Qt::MiddleButton}, {"right", Qt::RightButton}};
        for (const auto &[name, button] : buttons) {
            // An empty menu name means that no pop-up may open; left and middle get one, for the
            // editor and the pane alike.
            const bool right = button == Qt::RightButton;
            QTest::addRow("editor, %s", name) << false << int(button) << (right ? "mnuFun" : "");
            QTest::addRow("pane, %s", name) << true << int(button) << (right ? "mnuX" : "");
        }
    }
    void popupsOpenOnTheRightButtonOnly()
    {
        QFETCH(bool, overPane);
        QFETCH(int, button);
        QFETCH(QString, menu);
        m_w->press(overPane ? m_w->pane() : editor(), Qt::MouseButton(button));
        if (menu.isEmpty()) {
            QCOMPARE(m_w->services().popups.count(), 0);
            return;
        }
        QCOMPARE(m_w->services().popups.count(), 1);
        const ShownPopup &shown = m_w->services().popups.last();
        QCOMPARE(shown.menuName, menu);
        QStringList captions;
        // Separators become "-" in the list, so one comparison checks captions, order and where
        // the lines fall. Leading blanks in a caption count.
        for (const PopupItem &item : shown.items)
            captions << (item.separator ? "-" : item.text);
        const QStringList expected =
            overPane ? QStringList{"Clear Paste Buffer", "-", "          Exit"}
                     : QStringList{"Select all Text (Highlight)", "-", "Upercase selected Text",
                                   "Lowercase selected Text"};
        QCOMPARE(captions, expected);
    }

    // The editor's pop-up acts on the selection the right press left alone.
    void editorPopupRunsItsItems()
    {
        m_w->keys("abc def");
        m_w->drag(4, 7);
        // The choice is set before the press, as the pop-up opens and runs its item during it.
        m_w->services().popups.choose("mnuUpper2");
        m_w->press(editor(), Qt::RightButton);
        QCOMPARE(editor().Text(), QString("abc DEF"));

        m_w->services().popups.choose("mnuSelect");
        m_w->press(editor(), Qt::RightButton);
        // The text is 7 characters long: the item replaced the selection of three, and the
        // lowercase item below works on the whole text.
        QCOMPARE(editor().SelLength(), 7);
        m_w->services().popups.choose("mnuLower2");
        m_w->press(editor(), Qt::RightButton);
        QCOMPARE(editor().Text(), QString("abc def"));

        // A dismissed pop-up runs nothing but still counts as shown: uppercase, select, lowercase
        // and this one make 4.
        m_w->services().popups.dismiss();
        m_w->press(editor(), Qt::RightButton);
        QCOMPARE(editor().Text(), QString("abc def"));
        QCOMPARE(m_w->services().popups.count(), 4);
    }

    void panePopupExitAsksItsOwnQuestion()
    {
        m_w->services().popups.choose("mnuExit2");
        // No must stop the exit: the question is asked once, and the end call is not reached.
        m_w->services().messages.answer(MsgAnswer::No);
        m_w->press(m_w->pane(), Qt::RightButton);
        QCOMPARE(m_w->services().messages.count(), 1);
        QCOMPARE(m_w->services().messages.last().text,
                 QString("All Data will be lost!  Are you sure you want to exit Tarvex?"));
        QCOMPARE(m_w->services().end.calls(), 0);
    }

private:
    FrmMain &w() const { return m_w->window(); }
    RichTextBox &editor() const { return m_w->editor(); }

    std::unique_ptr<EditedWindow> m_w;
};

// Supplies main with the application object that widgets need. The moc file included after it is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TextCommandsTest)
#include "tst_textcommands.moc"
