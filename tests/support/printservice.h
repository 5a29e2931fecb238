#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvex {

// Makes this process's print system talk to no print service, whatever the machine runs: a
// print server on a socket nothing listens on, and no system bus, through which network
// printers would be found. Call it before the first printer is made.
void useNoPrintService();

// A print service of the test's own: a CUPS scheduler on a private socket, its
// configuration, spool and logs in a temporary folder, each queue stopped so that its jobs
// wait in it and nothing is printed. While it lives, this thread's print system talks to
// it and to nothing else; afterwards to no service again.
class PrivatePrintService
{
public:
    explicit PrivatePrintService(const QStringList &queues);
    ~PrivatePrintService();
    PrivatePrintService(const PrivatePrintService &) = delete;
    PrivatePrintService &operator=(const PrivatePrintService &) = delete;

    // Why the service could not start (a test skips then), or nothing when it runs.
    QString failure() const { return m_failure; }
    // The names of the jobs on a queue, oldest first.
    QStringList jobNames(const QString &queue) const;
    // Makes the queue refuse jobs from now on, as `cupsreject` does.
    void refuseJobs(const QString &queue);

private:
    void writeConfiguration(const QStringList &queues) const;
    QString socketPath() const { return m_folder.filePath(QStringLiteral("cups.sock")); }

    QTemporaryDir m_folder;
    QProcess m_scheduler;
    QString m_failure;
};

} // namespace tarvex
