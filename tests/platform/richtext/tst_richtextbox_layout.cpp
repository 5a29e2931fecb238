// RichTextBox on long documents: keys typed while the rest of the document is still being
// laid out leave every paragraph laid out and the whole document reachable.
#include "platform/fileio/documentfile.h"
#include "platform/fileio/filesystem.h"
#include "platform/richtext/documentlayout.h"
#include "platform/richtext/layoutcompletion.h"
#include "platform/richtext/paragraphlayout.h"
#include "platform/richtext/richtextbox.h"

#include <QAbstractTextDocumentLayout>
#include <QKeySequence>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextTable>

#include <functional>
#include <iterator>

using namespace tarvex;

namespace {

using Actions = std::function<void(RichTextBox &, QTextEdit &)>;

// A document long enough that laying it out takes many turns of the event loop.
QByteArray longRtf(int paragraphs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Serif;}}\\f0\\fs24 ";
    for (int i = 0; i < paragraphs; ++i) {
        rtf += (i % 3) ? "\\b0 " : "\\b ";
        rtf += "Paragraph " + QByteArray::number(i) +
               " holds words enough to wrap once or twice in a narrow control.\\par\n";
    }
    return rtf + "}";
}

// Paragraphs of the lengths ordinary text has, from a word to several lines, in a varied
// order, so that no estimate of their heights is right for long.
QByteArray variedRtf(int paragraphs, int tableAt = -1)
{
    static const char *const words[] = {"the", "quick", "brown", "fox",   "jumps",  "over",
                                        "a",   "lazy",  "dog",   "while", "others", "watch"};
    static const int lengths[] = {1, 40, 6, 90, 12, 3, 60, 25, 150, 8};
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Serif;}}\\f0\\fs20 ";
    for (int i = 0; i < paragraphs; ++i) {
        if (i == tableAt) {
            for (int row = 0; row < 4; ++row)
                rtf += "\\trowd\\cellx2000\\cellx4000\\intbl row " + QByteArray::number(row) +
                       " words in a cell\\cell other words\\cell\\row\n";
            rtf += "\\pard ";
        }
        rtf += "P" + QByteArray::number(i);
        const int length = lengths[(i * 7 + i / 10) % std::size(lengths)];
        for (int w = 0; w < length; ++w)
            rtf += QByteArray(" ") + words[(i + w * 5) % std::size(words)];
        rtf += "\\par\n";
    }
    return rtf + "}";
}

// The first paragraph without lines, or an invalid block when all have them.
QTextBlock firstBlockWithoutLines(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.layout()->lineCount() == 0)
            return block;
    return {};
}

// Whether every paragraph has its real height: the program's layout says so itself, Qt's
// has given each paragraph its lines.
bool laidOut(const QTextDocument &document)
{
    if (const auto *layout = qobject_cast<const ParagraphLayout *>(document.documentLayout()))
        return layout->isComplete();
    return !firstBlockWithoutLines(document).isValid();
}

int blocksWithLines(const QTextDocument &document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        count += block.layout()->lineCount() > 0;
    return count;
}

// A shown control, the way the window shows it.
struct ShownBox
{
    ShownBox()
    {
        box.resize(360, 240);
        box.show();
        if (!QTest::qWaitForWindowExposed(&box))
            QTest::qFail("the control was never shown", __FILE__, __LINE__);
    }

    void loadLongDocument() { box.LoadFile(write(longRtf(4000))); }

    QString write(const QByteArray &rtf)
    {
        const QString path = dir.filePath(QStringLiteral("long.rtf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf) < 0)
            QTest::qFail("cannot write the document", __FILE__, __LINE__);
        return path;
    }

    QTemporaryDir dir;
    RichTextBox box;
    QTextEdit &edit = *box.findChild<QTextEdit *>();
};

} // namespace

Q_DECLARE_METATYPE(Actions)

class TestRichTextBoxLayout : public QObject
{
    Q_OBJECT

private slots:
    void keysDuringTheBackgroundLayout_data()
    {
        QTest::addColumn<Actions>("actions");
        const auto typed = [](int caret, const QString &text) {
            return Actions([caret, text](RichTextBox &box, QTextEdit &edit) {
                box.setSelStart(caret);
                QTest::keyClicks(&edit, text);
            });
        };
        const auto pressed = [](int caret, Qt::Key key, int times) {
            return Actions([caret, key, times](RichTextBox &box, QTextEdit &edit) {
                box.setSelStart(caret);
                for (int i = 0; i < times; ++i)
                    QTest::keyClick(&edit, key);
            });
        };
        QTest::newRow("a letter at the start") << typed(0, QStringLiteral("x"));
        QTest::newRow("words near the start") << typed(40, QStringLiteral("some words"));
        QTest::newRow("Enter at the start") << pressed(0, Qt::Key_Return, 3);
        QTest::newRow("Delete near the start") << pressed(5, Qt::Key_Delete, 4);
        QTest::newRow("Backspace joining paragraphs") << pressed(200, Qt::Key_Backspace, 150);
        QTest::newRow("resized between keys") << Actions([](RichTextBox &box, QTextEdit &edit) {
            QTest::keyClicks(&edit, QStringLiteral("ab"));
            box.resize(200, 300);
            QTest::keyClick(&edit, Qt::Key_Return);
            box.resize(360, 240);
        });
        QTest::newRow("scrolled to the middle, typed there")
            << Actions([](RichTextBox &box, QTextEdit &edit) {
                   QScrollBar &bar = *edit.verticalScrollBar();
                   bar.setValue(bar.maximum() / 2);
                   QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(20, 20));
                   QVERIFY(box.SelStart() > 0);
                   QTest::keyClicks(&edit, QStringLiteral("middle"));
               });
        QTest::newRow("word wrap off and on") << Actions([](RichTextBox &box, QTextEdit &edit) {
            box.setWordWrap(false);
            QTest::keyClick(&edit, Qt::Key_Delete);
            box.setWordWrap(true);
        });
    }

    void keysDuringTheBackgroundLayout()
    {
        QFETCH(Actions, actions);
        ShownBox shown;
        RichTextBox &box = shown.box;
        QTextEdit &edit = shown.edit;
        shown.loadLongDocument();
        box.SetFocus();
        actions(box, edit); // before the event loop has had a turn to lay out more
        if (QTest::currentTestFailed())
            return;

        const QTextDocument &document = box.document();
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(document), 10000);
        // Each paragraph starts where the one before it ends.
        for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
            const QRectF rect = document.documentLayout()->blockBoundingRect(block);
            const QRectF before = document.documentLayout()->blockBoundingRect(block.previous());
            QVERIFY2(qAbs(rect.top() - before.bottom()) < 1,
                     qPrintable(QStringLiteral("paragraph %1").arg(block.blockNumber())));
        }
        // The scroll bar reaches the whole height.
        const QScrollBar &bar = *edit.verticalScrollBar();
        const qreal height = document.documentLayout()->documentSize().height();
        QTRY_VERIFY(qAbs(bar.maximum() + edit.viewport()->height() - height) <= 2);
        // Ctrl+End shows the last line.
        QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(edit.textCursor().position(), document.characterCount() - 1);
        QTRY_VERIFY(edit.viewport()->rect().contains(edit.cursorRect()));
        const QRectF last = document.documentLayout()->blockBoundingRect(document.lastBlock());
        QVERIFY(last.bottom() - bar.value() <= edit.viewport()->height());
    }

    // Keys pressed while the background layout is at work leave the caret where Qt's
    // layout, with every paragraph laid out, leaves it, and show it where Qt shows it.
    void keysAsQtsDuringTheBackgroundLayout_data()
    {
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<bool>("turns");  // the event loop has a turn between keys
        QTest::addColumn<int>("tableAt"); // the paragraph a table comes before, if any
        QList<QKeyCombination> pageUps{Qt::ControlModifier | Qt::Key_End};
        for (int i = 0; i < 10; ++i)
            pageUps << QKeyCombination(Qt::Key_PageUp);
        const QList<QKeyCombination> pageDowns(10, QKeyCombination(Qt::Key_PageDown));
        const QList<QKeyCombination> typed =
            pageUps + QList<QKeyCombination>{Qt::Key_T, Qt::Key_Y, Qt::Key_P, Qt::Key_E};
        const QList<QKeyCombination> restored{Qt::ControlModifier | Qt::Key_A,
                                              QKeyCombination(Qt::Key_Delete),
                                              Qt::ControlModifier | Qt::Key_Z};
        for (const bool turns : {false, true}) {
            const char *how = turns ? ", one by one" : ", at once";
            QTest::addRow("Ctrl+End, PgUp 10 times%s", how) << pageUps << turns << -1;
            QTest::addRow("Ctrl+End, PgUp 10 times over a table%s", how)
                << pageUps << turns << 5980;
            QTest::addRow("Ctrl+End, PgUp 10 times, typed%s", how) << typed << turns << -1;
            QTest::addRow("PgDn 10 times%s", how) << pageDowns << turns << -1;
            QTest::addRow("Ctrl+A, Delete, Ctrl+Z%s", how) << restored << turns << -1;
        }
    }

    void keysAsQtsDuringTheBackgroundLayout()
    {
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(bool, turns);
        QFETCH(int, tableAt);
        ShownBox shown;
        QTextEdit &edit = shown.edit;
        const QString path = shown.write(variedRtf(6000, tableAt));
        // Qt's layout, too, lays a document out bit by bit: all of it first.
        QTextEdit qt;
        qt.resize(edit.size());
        auto *copy = readDocumentFile(FileSystem::disk(), path).release();
        copy->setParent(&qt);
        copy->setDefaultFont(edit.font());
        qt.setDocument(copy);
        qt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&qt));
        const QAbstractTextDocumentLayout &qtLayout = *copy->documentLayout();
        QTRY_COMPARE_WITH_TIMEOUT(
            qt.verticalScrollBar()->maximum(),
            qRound(qtLayout.documentSize().height()) - qt.viewport()->height(), 20000);
        QVERIFY(!firstBlockWithoutLines(*copy).isValid());

        shown.box.LoadFile(path);
        shown.box.SetFocus();
        const QTextDocument &document = shown.box.document();
        QVERIFY(!laidOut(document));
        for (const QKeyCombination key : keys) {
            if (key == (Qt::ControlModifier | Qt::Key_A)) {
                // The window's Select All, and the same on Qt's control.
                shown.box.setSelStart(0);
                shown.box.setSelLength(shown.box.TextLength());
                QTextCursor all(qt.document());
                qt.setTextCursor(all);
                all.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
                qt.setTextCursor(all);
            } else {
                QTest::keyClick(&qt, key.key(), key.keyboardModifiers());
                QTest::keyClick(&edit, key.key(), key.keyboardModifiers());
            }
            const QByteArray where = QKeySequence(key).toString().toUtf8();
            QVERIFY2(edit.textCursor().position() == qt.textCursor().position(), where);
            QVERIFY2(edit.cursorRect() == qt.cursorRect(), where);
            if (turns) {
                QCoreApplication::processEvents();
                QVERIFY2(edit.cursorRect() == qt.cursorRect(), where + " and a turn");
            }
        }
        // And they stay there while the rest is laid out.
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(document), 20000);
        QCoreApplication::processEvents();
        QCOMPARE(edit.textCursor().position(), qt.textCursor().position());
        QCOMPARE(edit.cursorRect(), qt.cursorRect());
        QVERIFY(edit.viewport()->rect().contains(edit.cursorRect()));
    }

    // Scrolled down before the paragraphs above are laid out, the control keeps showing the
    // same text while their real heights replace the estimates.
    void theShownTextStaysInPlace()
    {
        ShownBox shown;
        RichTextBox &box = shown.box;
        QTextEdit &edit = shown.edit;
        shown.loadLongDocument();
        QScrollBar &bar = *edit.verticalScrollBar();
        bar.setValue(bar.maximum() / 2);
        const QTextCursor atTop = edit.cursorForPosition(QPoint(5, 5));
        const QTextDocument &document = box.document();
        QVERIFY(!laidOut(document));
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(document), 10000);
        QCOMPARE(edit.cursorForPosition(QPoint(5, 5)).blockNumber(), atTop.blockNumber());
    }

    // Laid out in the background, a paragraph keeps its height but not its lines, which
    // hold most of a short paragraph's memory; shown later, it gets them again, and the
    // document keeps its height.
    void onlyTheShownParagraphsKeepTheirLines()
    {
        ShownBox shown;
        RichTextBox &box = shown.box;
        QTextEdit &edit = shown.edit;
        shown.loadLongDocument();
        const QTextDocument &document = box.document();
        QTRY_VERIFY_WITH_TIMEOUT(laidOut(document), 10000);
        const int paragraphs = document.blockCount();
        QVERIFY2(blocksWithLines(document) < paragraphs / 20,
                 qPrintable(QStringLiteral("%1 of %2 paragraphs keep their lines")
                                .arg(blocksWithLines(document))
                                .arg(paragraphs)));
        const auto &layout = *qobject_cast<const ParagraphLayout *>(document.documentLayout());
        const qreal height = layout.documentSize().height();

        QScrollBar &bar = *edit.verticalScrollBar();
        bar.setValue(bar.maximum() / 2);
        const QTextBlock middle = layout.blockAt(bar.value() + edit.viewport()->height() / 2);
        QVERIFY(middle.blockNumber() > 0);
        QTRY_VERIFY(middle.layout()->lineCount() > 0); // drawn
        QCOMPARE(layout.documentSize().height(), height);
        const QRectF rect = layout.blockBoundingRect(middle);
        const QRectF before = layout.blockBoundingRect(middle.previous());
        QVERIFY(qAbs(rect.top() - before.bottom()) < 1);
        // A click in the paragraph's middle: on its first pixel row, it would end the one before.
        const int y = qRound(rect.center().y()) - bar.value();
        QCOMPARE(edit.cursorForPosition(QPoint(5, y)).blockNumber(), middle.blockNumber());
    }

    // Qt's own layout, which documents with tables use, stops short when an edit comes
    // before it is done; LayoutCompletion lays out the rest.
    void qtsLayoutIsCompletedAfterAnEarlyEdit()
    {
        QTextEdit edit;
        edit.resize(360, 240);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        new LayoutCompletion(*edit.document());
        QStringList lines;
        for (int i = 0; i < 4000; ++i)
            lines << QStringLiteral("Line %1 with words enough to wrap once or twice in a "
                                    "narrow control, and then some.")
                         .arg(i);
        edit.setPlainText(lines.join(u'\n'));
        QTest::keyClicks(&edit, QStringLiteral("early"));
        const QTextDocument &document = *edit.document();
        QTRY_VERIFY_WITH_TIMEOUT(!firstBlockWithoutLines(document).isValid(), 10000);
        const qreal height = document.documentLayout()->documentSize().height();
        QTRY_VERIFY(
            qAbs(edit.verticalScrollBar()->maximum() + edit.viewport()->height() - height) <= 2);
    }

    // Tables are laid out by the program's layout, other frames by Qt's: a document with a
    // frame starts there, and a document that gains one moves there; either keeps its text,
    // and its caret in the new frame.
    void framesOtherThanTablesGoToQtsLayout_data()
    {
        QTest::addColumn<bool>("table");
        QTest::newRow("a table") << true;
        QTest::newRow("a frame") << false;
    }

    void framesOtherThanTablesGoToQtsLayout()
    {
        QFETCH(bool, table);
        const auto insert = [table](QTextCursor &cursor) {
            if (table)
                cursor.insertTable(2, 2);
            else
                cursor.insertFrame(QTextFrameFormat());
        };
        const auto ours = [](const QTextDocument &document) {
            return qobject_cast<ParagraphLayout *>(document.documentLayout()) != nullptr;
        };
        QTextDocument withFrame;
        QTextCursor at(&withFrame);
        insert(at);
        installLayout(withFrame);
        QCOMPARE(ours(withFrame), table);

        ShownBox shown;
        RichTextBox &box = shown.box;
        QTextEdit &edit = shown.edit;
        box.setText(QStringLiteral("first\r\nsecond"));
        QVERIFY(ours(box.document()));
        box.setSelStart(5);
        QTextCursor cursor = edit.textCursor();
        insert(cursor);
        edit.setTextCursor(cursor);
        QTRY_COMPARE(ours(box.document()), table);
        QTest::keyClicks(&edit, QStringLiteral("cell"));
        const QTextCursor caret = edit.textCursor();
        QVERIFY(caret.currentFrame() != box.document().rootFrame());
        QCOMPARE(caret.block().text(), QStringLiteral("cell"));
        QVERIFY(caret.block().layout()->lineCount() > 0);
        QVERIFY(edit.viewport()->rect().contains(edit.cursorRect()));
        QVERIFY(box.Text().startsWith(QStringLiteral("first")));
        QVERIFY(box.Text().endsWith(QStringLiteral("second")));
    }
};

QTEST_MAIN(TestRichTextBoxLayout)
#include "tst_richtextbox_layout.moc"
