// The text commands: Select All.
#include "startedwindow.h"

#include "editing/selectall.h"
#include "platform/richtext/richtextbox.h"
#include "window/frmmain.h"

#include <QAction>
#include <QtTest>

using namespace tarvex;

class TextCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_started = std::make_unique<StartedWindow>(); }
    void cleanup() { m_started.reset(); }

    void selectAllSelectsTheWholeText_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        for (const char *item : {"mnuSelectAll", "mnuSelect"}) {
            QTest::addRow("%s, empty document", item) << item << "";
            QTest::addRow("%s, one line", item) << item << "one line";
            QTest::addRow("%s, lines and an empty last one", item) << item << "one\r\ntwo\r\n";
        }
    }
    void selectAllSelectsTheWholeText()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        editor().setText(text);
        editor().setSelStart(2);

        window()->findChild<QAction *>(item)->trigger();

        QCOMPARE(editor().SelStart(), 0);
        QCOMPARE(editor().SelLength(), text.length());
        QCOMPARE(editor().SelText(), text);
    }

    void ctrlASelectsAllFromTheEditor()
    {
        QTest::keyClicks(QApplication::focusWidget(), "typed text");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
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

private:
    FrmMain *window() const { return m_started->window.get(); }
    RichTextBox &editor() const { return *window()->txtEditor; }

    std::unique_ptr<StartedWindow> m_started;
};

QTEST_MAIN(TextCommandsTest)
#include "tst_textcommands.moc"
