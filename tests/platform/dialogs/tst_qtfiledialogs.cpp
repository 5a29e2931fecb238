/*
 * Drives the real QFileDialog put up by QtDialogPresenter and checks both what it showed and what
 * showOpen() or showSave() gave back. Those calls return once the dialog has closed, so a test
 * first registers a ModalPoller callback, which then records, types, accepts or rejects while the
 * call is still running. Where a message box may follow, the callback registers a second poller
 * before accepting, because accept() does not return until that box is answered. The tests share
 * one temporary folder, made the current folder for the run, and the file exists.txt in it, whose
 * content must stay as initTestCase() wrote it.
 */
#include "platform/dialogs/commondialog.h"
#include "platform/dialogs/filedialogfilter.h"
#include "platform/dialogs/qtdialogpresenter.h"
#include "platform/failures/runtimefailure.h"

#include "modalpoller.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvex;

namespace {

// Pairs of description and pattern in one string, split at the bars. The three pairs here become
// three Qt name filters, and "All Files|*.*" turns into "All Files (*)", so that names without a
// dot match too.
const QString FileTypes = QStringLiteral("Text Files|*.txt|Documents|*.doc|All Files|*.*");

// Finds the name box by the object name that Qt's own widget dialog gives it. A native platform
// dialog has no such child: the result would be null, and the callers use it unchecked.
QLineEdit *nameBox(QFileDialog *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// Types a name and presses the dialog's accept button, as a user would.
void acceptWith(QFileDialog *dialog, const QString &name)
{
    nameBox(dialog)->setText(name);
    // QFileDialog declares accept() protected, while it is public in QDialog. The cast makes the
    // call possible, and as the method is virtual, the file dialog's own handling of the name
    // still runs.
    static_cast<QDialog *>(dialog)->accept();
}

// What the file dialog showed while it was up.
struct SeenDialog
{
    QStringList nameFilters;
    QString selectedFilter;
    QString name;
    QString directory;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    // Starts as false so that a save test expecting true also fails when the callback never ran.
    bool confirmsOverwrite = false;
};

// Copies the dialog's state, to be compared after the show has ended. Call it from the callback
// before accepting or rejecting, since the same dialog is set up anew for a later show.
void record(QFileDialog *dialog, SeenDialog &seen)
{
    seen.nameFilters = dialog->nameFilters();
    seen.selectedFilter = dialog->selectedNameFilter();
    seen.name = nameBox(dialog)->text();
    seen.directory = dialog->directory().absolutePath();
    seen.mode = dialog->acceptMode();
    // Qt's option is the negative one: set means that no question is asked, hence the inversion.
    seen.confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
}

} // namespace

// The real Qt file dialogs behind the Open and Save dialogs, shown offscreen.
class QtFileDialogsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;
    QString originalCurrent;

    QString path(const QString &name) const { return QDir(dir.path()).filePath(name); }

    // A failed QVERIFY leaves just this helper. The calling test is marked as failed but runs on.
    // The file is closed, and so flushed, when the helper returns.
    void writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

private slots:
    void initTestCase()
    {
        // If a check fails here, Qt Test skips the test functions, so none of them runs against a
        // folder that could not be made.
        QVERIFY(dir.isValid());
        // Bare names such as the untitled name are relative to the current folder.
        originalCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        writeFile(QStringLiteral("exists.txt"), "old content");
    }

    // Leaves the temporary folder before its QTemporaryDir member removes it; some platforms
    // refuse to delete a process's current folder.
    void cleanupTestCase() { QDir::setCurrent(originalCurrent); }

    // A poller left waiting by a test must not act on the next test's dialogs.
    void cleanup() { ModalPoller::stopAll(); }

    // Rows give the bar-separated list and the Qt filters expected from it.
    // nameFiltersFromFilter() is called directly, without a dialog.
    void fileTypeListBecomesNameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::newRow("the program's list")
            << FileTypes << QStringList{"Text Files (*.txt)", "Documents (*.doc)", "All Files (*)"};
        QTest::newRow("one pair") << "Rich Text|*.rtf" << QStringList{"Rich Text (*.rtf)"};
        // Semicolons separate the patterns within a pair, where Qt wants spaces: "*.txt;*.doc"
        // becomes "(*.txt *.doc)".
        QTest::newRow("several patterns")
            << "Texts|*.txt;*.doc|Any|*" << QStringList{"Texts (*.txt *.doc)", "Any (*)"};
        // The change from "*.*" to "*" is made for a single pattern inside a list as well; its
        // neighbour "*.txt" stays as it is.
        QTest::newRow("every file, dot or not") << "All|*.*;*.txt" << QStringList{"All (* *.txt)"};
        // An empty list gives no filters at all, not one filter with an empty description.
        QTest::newRow("empty") << "" << QStringList{};
        // Three fields make one full pair and a rest. The description left without a pattern is
        // dropped, and the pair before it is kept.
        QTest::newRow("description without pattern")
            << "Text Files|*.txt|Lonely" << QStringList{"Text Files (*.txt)"};
    }

    void fileTypeListBecomesNameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, nameFilters);
        QCOMPARE(nameFiltersFromFilter(filter), nameFilters);
    }

    // The request carries a name, the type list and the flags. A pattern given as the name must
    // appear in the name box unchanged, while the selected filter is the first of the list.
    void openShowsTheFiltersAndTheStartingPattern()
    {
        QtDialogPresenter presenter;
        SeenDialog seen;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            record(dialog, seen);
            dialog->reject();
        });
        const auto chosen = presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 8192});
        // A rejected dialog comes back as an empty optional, which is how the caller tells Cancel
        // from a choice.
        QVERIFY(!chosen);
        QCOMPARE(seen.mode, QFileDialog::AcceptOpen);
        QCOMPARE(seen.nameFilters,
                 (QStringList{"Text Files (*.txt)", "Documents (*.doc)", "All Files (*)"}));
        QCOMPARE(seen.selectedFilter, QStringLiteral("Text Files (*.txt)"));
        QCOMPARE(seen.name, QStringLiteral("*.txt"));
    }

    void theFirstFilterIsSelectedOnEveryShow()
    {
        // The dialog is reused: a filter the user picked last time does not stick.
        QtDialogPresenter presenter;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            // Stands for the user's pick in the first show. Without it the second show would prove
            // nothing, as the first filter would have been selected anyway.
            dialog->selectNameFilter(QStringLiteral("All Files (*)"));
            dialog->reject();
        });
        presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 8192});
        SeenDialog seen;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            record(dialog, seen);
            dialog->reject();
        });
        presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 8192});
        QCOMPARE(seen.selectedFilter, QStringLiteral("Text Files (*.txt)"));
    }

    void aPatternInTheNameBoxDoesNotCloseTheDialog()
    {
        QtDialogPresenter presenter;
        bool stillOpen = false;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            static_cast<QDialog *>(dialog)->accept();
            // Read straight after accept(), which has dealt with the "*.txt" in the name box by
            // the time it returns.
            stillOpen = dialog->isVisible();
            // Since the pattern must not close the dialog, the callback has to, or showOpen()
            // would not return.
            dialog->reject();
        });
        QVERIFY(!presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 8192}));
        QVERIFY(stillOpen);
    }

    void openReturnsTheFullPathOfAnExistingFile()
    {
        QtDialogPresenter presenter;
        bool asked = false;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            // No box is expected here, yet one is provided for: an unwanted question would block
            // accept(), whereas answering it lets the test fail on "asked". The poller stays
            // waiting when things go right, with references to this test's locals, and cleanup()
            // then stops it.
            ModalPoller::whenShown<QMessageBox>([&](QMessageBox *box) {
                asked = true;
                box->reject();
            });
            acceptWith(dialog, QStringLiteral("exists.txt"));
        });
        const auto chosen = presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 8192});
        // value_or() turns a cancelled dialog into an empty string, so the comparison fails with a
        // readable message instead of reading an empty optional.
        QCOMPARE(chosen.value_or(QString()), path(QStringLiteral("exists.txt")));
        // An existing file needs no create question.
        QVERIFY(!asked);
    }

    void createPromptYesReturnsTheNameAndCreatesNothing()
    {
        QtDialogPresenter presenter;
        QString question;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            // Has to be registered before acceptWith(): the question comes up inside accept(), and
            // nothing after that call runs until it is answered.
            ModalPoller::whenShown<QMessageBox>([&](QMessageBox *box) {
                question = box->text();
                // Yes also closes the file dialog, so this callback needs no reject() of its own.
                box->button(QMessageBox::Yes)->click();
            });
            acceptWith(dialog, QStringLiteral("brand new.txt"));
        });
        const auto chosen = presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 8192});
        QCOMPARE(chosen.value_or(QString()), path(QStringLiteral("brand new.txt")));
        QVERIFY2(question.contains(QStringLiteral("brand new.txt")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("does not exist")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("create")), qPrintable(question));
        // Agreeing to create the file only returns its name; making the file is left to the
        // caller.
        QVERIFY(!QFile::exists(path(QStringLiteral("brand new.txt"))));
    }

    void createPromptNoKeepsTheDialogOpen_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("No") << false;
        QTest::newRow("Escape") << true;
    }

    // Refusing the question by button or by key must lead back to the file dialog, so that the
    // user can correct the name. The dialog is then rejected by hand, and showOpen() returns
    // nothing.
    void createPromptNoKeepsTheDialogOpen()
    {
        QFETCH(bool, escape);
        QtDialogPresenter presenter;
        bool asked = false;
        bool stillOpen = false;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            ModalPoller::whenShown<QMessageBox>([&](QMessageBox *box) {
                asked = true;
                if (escape)
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->button(QMessageBox::No)->click();
            });
            acceptWith(dialog, QStringLiteral("missing.txt"));
            stillOpen = dialog->isVisible();
            dialog->reject();
        });
        QVERIFY(!presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 8192}));
        // Shows that the dialog stayed open after a box was answered, and not because accept() did
        // nothing.
        QVERIFY(asked);
        QVERIFY(stillOpen);
        QVERIFY(!QFile::exists(path(QStringLiteral("missing.txt"))));
    }

    // A folder's name is not a missing file: accepting it moves the dialog into "letters" and
    // leaves it open. The message box poller is there so that a wrongly asked question fails the
    // test rather than blocking it.
    void createPromptOpensAFolderInsteadOfAsking()
    {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("letters")));
        QtDialogPresenter presenter;
        bool asked = false;
        QString folderAfter;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            ModalPoller::whenShown<QMessageBox>([&](QMessageBox *box) {
                asked = true;
                box->reject();
            });
            acceptWith(dialog, QStringLiteral("letters"));
            // Read before reject(), while the dialog still stands in the folder that accept() has
            // just entered.
            folderAfter = dialog->directory().absolutePath();
            dialog->reject();
        });
        QVERIFY(!presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 8192}));
        QVERIFY(!asked);
        QCOMPARE(folderAfter, path(QStringLiteral("letters")));
    }

    void aBareNameStartsWhereTheDialogWasLeft()
    {
        // The dialog is kept for the run, so the next Open starts in the folder of the
        // last one, as the user left it.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("drafts")));
        QtDialogPresenter presenter;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            // Does what browsing to "drafts" would do. The dialog is then cancelled, so the folder
            // must be remembered even when no file was chosen.
            dialog->setDirectory(path(QStringLiteral("drafts")));
            dialog->reject();
        });
        presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 8192});
        SeenDialog seen;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            record(dialog, seen);
            dialog->reject();
        });
        presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 8192});
        // The second request names no folder, just "*.txt", so nothing moves the dialog away from
        // "drafts".
        QCOMPARE(seen.directory, path(QStringLiteral("drafts")));
        QCOMPARE(seen.name, QStringLiteral("*.txt"));
    }

    // With 0 for the flags a missing file is turned down with a warning, whereas the tests passing
    // 8192 get a question with a Yes that accepts the name. After the warning the dialog stays up
    // and must be rejected.
    void openWithoutTheCreatePromptTakesExistingFilesOnly()
    {
        QtDialogPresenter presenter;
        QString warning;
        bool stillOpen = false;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            // Qt's own dialog tells the user that the file is missing.
            ModalPoller::whenShown<QMessageBox>([&](QMessageBox *box) {
                warning = box->text();
                box->accept();
            });
            acceptWith(dialog, QStringLiteral("missing.txt"));
            stillOpen = dialog->isVisible();
            dialog->reject();
        });
        QVERIFY(!presenter.showOpen({QStringLiteral("*.txt"), FileTypes, 0}));
        QVERIFY(stillOpen);
        QVERIFY2(!warning.contains(QStringLiteral("create")), qPrintable(warning));
        QVERIFY(!QFile::exists(path(QStringLiteral("missing.txt"))));
    }

    void saveStartsWithTheNameAndReturnsTheFullPath()
    {
        QtDialogPresenter presenter;
        SeenDialog seen;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            record(dialog, seen);
            // Accepts without typing, so the name that comes back is the one the request put into
            // the box.
            static_cast<QDialog *>(dialog)->accept();
        });
        const auto chosen = presenter.showSave({QStringLiteral("NoName.txt"), FileTypes, 2});
        QCOMPARE(seen.mode, QFileDialog::AcceptSave);
        QCOMPARE(seen.name, QStringLiteral("NoName.txt"));
        QCOMPARE(seen.selectedFilter, QStringLiteral("Text Files (*.txt)"));
        QCOMPARE(seen.nameFilters.size(), 3);
        // The request's flag 2 has to reach the dialog as its overwrite question;
        // saveWithoutTheOverwritePromptReturnsAtOnce() covers the case of 0.
        QVERIFY(seen.confirmsOverwrite);
        // The bare untitled name is chosen in the current folder, returned as a full path.
        QCOMPARE(chosen.value_or(QString()), path(QStringLiteral("NoName.txt")));
        QVERIFY(!QFile::exists(path(QStringLiteral("NoName.txt"))));
    }

    // The name box's completion list goes with the dialog: left up, it would stand over
    // the window and take the next key.
    void theCompletionListClosesWithTheDialog_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("Open") << false;
        QTest::newRow("Save As") << true;
    }
    void theCompletionListClosesWithTheDialog()
    {
        QFETCH(bool, save);
        writeFile(QStringLiteral("completion-one.txt"), "1");
        writeFile(QStringLiteral("completion-two.txt"), "2");
        QtDialogPresenter presenter;
        // The second show completes names again.
        for (int show = 1; show <= 2; ++show) {
            // The pointer becomes null if the dialog deletes its list, so the checks after the
            // show never touch a dead widget.
            QPointer<QWidget> list;
            bool listShown = false;
            ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
                QLineEdit *name = nameBox(dialog);
                // The box starts with "*.txt"; typing after that would give a prefix that fits
                // neither of the two files.
                name->clear();
                // Real key presses are needed, because setText() does not make a line edit's
                // completer put up its list.
                QTest::keyClicks(name, QStringLiteral("completion-"));
                list = name->completer()->popup();
                // The folder is listed in a thread of its own, slow on a loaded machine. The
                // dialog is closed whatever the wait gives, so that a failure cannot leave
                // it open over the rest of the run.
                listShown = QTest::qWaitFor([&] { return list && list->isVisible(); }, 30000);
                acceptWith(dialog, QStringLiteral("completion-one.txt"));
            });
            // Serves both dialogs. With flags 0, Save As returns the existing completion-one.txt
            // without an overwrite question, which no poller here would answer.
            const FileDialogRequest request{QStringLiteral("*.txt"), FileTypes, 0};
            const auto chosen = save ? presenter.showSave(request) : presenter.showOpen(request);
            QVERIFY2(listShown,
                     qPrintable(QStringLiteral("no completion list at show %1").arg(show)));
            QCOMPARE(chosen.value_or(QString()), path(QStringLiteral("completion-one.txt")));
            // Guards the next line, which uses the pointer.
            QVERIFY2(list, qPrintable(QStringLiteral("show %1").arg(show)));
            QVERIFY(!list->isVisible());
            // Looks beyond this one list: no popup of the application may be left to take the
            // keys.
            QCOMPARE(QApplication::activePopupWidget(), nullptr);
        }
    }

    // A full name is split between the dialog's folder and its name box, in contrast to a bare
    // name, which leaves the folder alone. Accepting it unchanged must put the same full path
    // together again.
    void saveStartsInTheFolderOfAFullName()
    {
        QTemporaryDir other;
        QtDialogPresenter presenter;
        SeenDialog seen;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            record(dialog, seen);
            static_cast<QDialog *>(dialog)->accept();
        });
        const QString name = QDir(other.path()).filePath(QStringLiteral("letter.txt"));
        const auto chosen = presenter.showSave({name, FileTypes, 2});
        QCOMPARE(seen.directory, QDir(other.path()).absolutePath());
        QCOMPARE(seen.name, QStringLiteral("letter.txt"));
        QCOMPARE(chosen.value_or(QString()), name);
    }

    void overwritePromptAsksForAnExistingFile_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("yes returns the file") << true;
        QTest::newRow("no keeps the dialog") << false;
    }

    // The name typed replaces NoName.txt and meets an existing file. Yes closes the dialog and
    // returns the path; No leaves it open with nothing chosen.
    void overwritePromptAsksForAnExistingFile()
    {
        QFETCH(bool, replace);
        QtDialogPresenter presenter;
        QString question;
        bool stillOpen = false;
        ModalPoller::whenShown<QFileDialog>([&](QFileDialog *dialog) {
            ModalPoller::whenShown<QMessageBox>([&](QMessageBox *box) {
                question = box->text();
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            });
            acceptWith(dialog, QStringLiteral("exists.txt"));
            stillOpen = dialog->isVisible();
            // After Yes the dialog has already closed with a result, so it is rejected only in the
            // No row.
            if (stillOpen)
                dialog->reject();
        });
        const auto chosen = presenter.showSave({QStringLiteral("NoName.txt"), FileTypes, 2});
        QVERIFY2(question.contains(QStringLiteral("already exists")), qPrintable(question));
        QCOMPARE(stillOpen, !replace);
        // Must come before the dereference below: a failed comparison leaves the test, so an empty
        // optional is not read.
        QCOMPARE(chosen.has_value(), replace);
        if (replace)
            QCOMPARE(*chosen, path(QStringLiteral("exists.txt")));
        // The dialog only names the file; it writes nothing.
        QFile file(path(QStringLiteral("exists.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old content"));
    }

    // With flags 0 the existing file is accepted without a question. No message box poller is
    // registered, so a question would hold up the call.
    void saveWithoutTheOverwritePromptReturnsAtOnce()
    {
        QtDialogPresenter presenter;
        ModalPoller::whenShown<QFileDialog>(
            [&](QFileDialog *dialog) { acceptWith(dialog, QStringLiteral("exists.txt")); });
        const auto chosen = presenter.showSave({QStringLiteral("NoName.txt"), FileTypes, 0});
        QCOMPARE(chosen.value_or(QString()), path(QStringLiteral("exists.txt")));
    }

    void theCommonDialogGoesThroughTheRealDialog()
    {
        // CommonDialog over the real presenter: Cancel with CancelError fails, a choice
        // becomes the FileName.
        QtDialogPresenter presenter;
        CommonDialog open(presenter);
        open.setFileName(QStringLiteral("*.txt"));
        open.setFilter(FileTypes);
        open.setFlags(DialogFlags::CreatePrompt);
        open.setCancelError(true);
        ModalPoller::whenShown<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        // Stays 0 if ShowOpen() does not throw, so a cancel that passes silently fails the
        // comparison below.
        int number = 0;
        try {
            open.ShowOpen();
        } catch (const RuntimeFailure &failure) {
            number = failure.number();
        }
        QCOMPARE(number, CancelErrorNumber);
        // A cancelled show must leave FileName as it was set, pattern included.
        QCOMPARE(open.FileName(), QStringLiteral("*.txt"));

        ModalPoller::whenShown<QFileDialog>(
            [](QFileDialog *dialog) { acceptWith(dialog, QStringLiteral("exists.txt")); });
        // Outside any try block: with CancelError still on, a choice must not raise a failure.
        open.ShowOpen();
        QCOMPARE(open.FileName(), path(QStringLiteral("exists.txt")));
    }
};

// Makes a QApplication, which widgets need. The moc output is included below because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(QtFileDialogsTest)
#include "tst_qtfiledialogs.moc"
