// The two Print commands: the Print dialog, the fixed message, and what reaches the printer,
// here a PDF file read back with poppler's tools.
#include "../window/startedwindow.h"
#include "pdftools.h"
#include "readonlyfolder.h"

#include "files/printcommands.h"
#include "platform/dialogs/commondialog.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"
#include "window/frmmain.h"

#include <QAction>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;

class PrintCommandsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StartedWindow> m_started;

    FrmMain *window() const { return m_started->window.get(); }
    RichTextBox &editor() const { return *window()->txtEditor; }
    TestServices &services() const { return m_started->services; }
    QString printed() const { return services().dialogs.printFile(); }

    // What the user sees between the dialog and the printing, checked as it shows.
    void expectPrintingMessage()
    {
        services().messages.answer(MsgAnswer::Ok);
        services().messages.onShow([this](const ShownMessageBox &box) {
            if (box.title != PrintingTitle)
                return;
            QCOMPARE(services().dialogs.count(DialogKind::Printer), 1);
            QVERIFY(!QFile::exists(printed()));
        });
    }

    void checkPrintingMessage()
    {
        QVERIFY(services().messages.count() >= 1);
        const ShownMessageBox &box = services().messages.shown().front();
        QCOMPARE(box.text,
                 QStringLiteral(
                     "I'm sorry, but Printing is dead for today.  Please try back tommorow!"));
        QCOMPARE(box.title, QStringLiteral("Yo Dude!"));
        QCOMPARE(box.style, 16);
        const DialogRequest dialog = services().dialogs.requests(DialogKind::Printer).front();
        QVERIFY(dialog.makeDefault);
    }

    // The one failure message that follows the printing message.
    void checkOneFailureMessage(const QString &mentions)
    {
        QCOMPARE(services().messages.count(), 2);
        const ShownMessageBox &failure = services().messages.last();
        QCOMPARE(failure.buttons(), 0);
        QVERIFY2(failure.text.contains(mentions), qPrintable(failure.text));
    }

private slots:
    void init() { m_started = std::make_unique<StartedWindow>(); }
    void cleanup() { m_started.reset(); }

    void menuPrintsOnePageOfTheWindowPerCopy_data()
    {
        QTest::addColumn<std::optional<std::int16_t>>("answer");
        QTest::addColumn<int>("pages");
        QTest::newRow("one copy") << std::optional<std::int16_t>(1) << 1;
        QTest::newRow("three copies") << std::optional<std::int16_t>(3) << 3;
        QTest::newRow("cancelled: the copies held before") << std::optional<std::int16_t>() << 1;
    }
    void menuPrintsOnePageOfTheWindowPerCopy()
    {
        QFETCH(std::optional<std::int16_t>, answer);
        QFETCH(int, pages);
        editor().setText(QStringLiteral("window words"));
        editor().setSelStart(2);
        editor().setSelLength(3);
        services().dialogs.answerPrinter(answer);
        expectPrintingMessage();
        window()->mnuPrint->trigger();

        checkPrintingMessage();
        QCOMPARE(services().messages.count(), 1);
        QCOMPARE(pdfPageCount(printed()), pages);
        const QStringList sheets = pdfText(printed()).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(sheets.size(), pages);
        for (const QString &sheet : sheets) {
            QVERIFY2(sheet.contains("window words") && sheet.contains("Current Position:"),
                     qPrintable(sheet));
        }
        QCOMPARE(editor().SelStart(), 2);
        QCOMPARE(editor().SelLength(), 3);
    }

    void menuWithNoCopiesPrintsNothing_data()
    {
        QTest::addColumn<std::int16_t>("copies");
        QTest::newRow("zero") << std::int16_t(0);
        QTest::newRow("negative") << std::int16_t(-2);
    }
    void menuWithNoCopiesPrintsNothing()
    {
        QFETCH(std::int16_t, copies);
        services().dialogs.answerPrinter(copies);
        expectPrintingMessage();
        window()->mnuPrint->trigger();
        checkPrintingMessage();
        QCOMPARE(services().messages.count(), 1);
        QVERIFY(!QFile::exists(printed()));
    }

    // With no printer installed and no PDF file chosen, the user is told; nothing else
    // changes.
    void noPrinterIsReported()
    {
        services().dialogs.printer().setOutputFileName(QString());
        editor().setText(QStringLiteral("kept"));
        services().dialogs.answerPrinter(1);
        expectPrintingMessage();
        services().messages.answer(MsgAnswer::Ok);
        window()->mnuPrint->trigger();
        checkPrintingMessage();
        checkOneFailureMessage(QStringLiteral("PDF"));
        QCOMPARE(editor().Text(), QStringLiteral("kept"));
    }

    void pdfInAReadOnlyFolderIsReportedAndLeavesNoFile()
    {
        QTemporaryDir locked;
        const QString target = QDir(locked.path()).filePath(QStringLiteral("copy.pdf"));
        services().dialogs.printer().setOutputFileName(target);
        services().dialogs.answerPrinter(2);
        expectPrintingMessage();
        services().messages.answer(MsgAnswer::Ok);
        {
            ReadOnlyFolder readOnly(locked.path());
            window()->mnuPrint->trigger();
        }
        checkPrintingMessage();
        checkOneFailureMessage(target);
        QCOMPARE(QDir(locked.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }
};

QTEST_MAIN(PrintCommandsTest)
#include "tst_printcommands.moc"
