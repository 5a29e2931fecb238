// RichTextBox on long documents: keys typed while the rest of the document is still being
// laid out leave every paragraph laid out and the whole document reachable.
#include "platform/richtext/richtextbox.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <functional>
#include <memory>

using namespace tarvex;

namespace {

using Keys = std::function<void(QTextEdit &)>;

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

// The first paragraph without lines, or an invalid block when all have them.
QTextBlock firstBlockWithoutLines(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.layout()->lineCount() == 0)
            return block;
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Keys)

class TestRichTextBoxLayout : public QObject
{
    Q_OBJECT

private slots:
    void keysDuringTheBackgroundLayout_data()
    {
        QTest::addColumn<int>("caret");
        QTest::addColumn<Keys>("keys");
        const auto clicks = [](const QString &text) {
            return Keys([text](QTextEdit &edit) { QTest::keyClicks(&edit, text); });
        };
        const auto key = [](Qt::Key k, int times) {
            return Keys([k, times](QTextEdit &edit) {
                for (int i = 0; i < times; ++i)
                    QTest::keyClick(&edit, k);
            });
        };
        QTest::newRow("a letter at the start") << 0 << clicks(QStringLiteral("x"));
        QTest::newRow("words near the start") << 40 << clicks(QStringLiteral("some words"));
        QTest::newRow("Enter at the start") << 0 << key(Qt::Key_Return, 3);
        QTest::newRow("Delete near the start") << 5 << key(Qt::Key_Delete, 4);
        QTest::newRow("Backspace joining paragraphs") << 200 << key(Qt::Key_Backspace, 150);
    }

    void keysDuringTheBackgroundLayout()
    {
        QFETCH(int, caret);
        QFETCH(Keys, keys);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("long.rtf"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(longRtf(4000));
        }
        auto box = std::make_unique<RichTextBox>();
        box->resize(360, 240);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QTextEdit &edit = *box->findChild<QTextEdit *>();
        box->LoadFile(path);
        box->SetFocus();
        box->setSelStart(caret);
        keys(edit); // before the event loop has had a turn to lay out more

        const QTextDocument &document = box->document();
        QTRY_VERIFY_WITH_TIMEOUT(!firstBlockWithoutLines(document).isValid(), 10000);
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
};

QTEST_MAIN(TestRichTextBoxLayout)
#include "tst_richtextbox_layout.moc"
