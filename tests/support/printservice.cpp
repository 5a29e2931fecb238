/*
 * Directs the CUPS client library, and Qt's printing on top of it, either to a socket where
 * nothing listens or to a cupsd started for one test. The service object cuts off the machine's
 * own services, writes a configuration, starts the scheduler and waits until Qt lists the queues;
 * its destructor undoes the server name and stops the process. Problems with the scheduler end up
 * in m_failure and do not fail the test, so check failure() before using the other methods. The
 * environment changes hold for the whole process and stay, while cupsSetServer() acts on the
 * calling thread, so create, use and destroy the object on one thread.
 */
#include "printservice.h"

#include <QDir>
#include <QFile>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTest>

#include <cups/cups.h>

#include <csignal>
#include <sys/prctl.h>

namespace tarvex {

namespace {

// A folder for the whole run, where neither a server nor a bus ever listens.
const QTemporaryDir &nowhere()
{
    // Made on the first call and kept until the program ends, so the paths taken from it stay
    // valid as long as the environment variables that hold them.
    static const QTemporaryDir folder;
    return folder;
}

void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    // This ends the whole test program, unlike a missing scheduler, which only sets m_failure.
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0)
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace

void useNoPrintService()
{
    // CUPS takes a server name that begins with a slash as the path of a Unix socket, so no host
    // is contacted.
    qputenv("CUPS_SERVER",
            QFile::encodeName(nowhere().filePath(QStringLiteral("no-print-service"))));
    qputenv("DBUS_SYSTEM_BUS_ADDRESS",
            "unix:path=" + QFile::encodeName(nowhere().filePath(QStringLiteral("no-system-bus"))));
    // The print system reads the server's name once, and again after this.
    cupsSetServer(nullptr);
}

PrivatePrintService::PrivatePrintService(const QStringList &queues)
{
    useNoPrintService();
    // The sbin folders are named because a normal user's PATH often lacks them; with a list given,
    // findExecutable() looks only there.
    const QString scheduler = QStandardPaths::findExecutable(
        QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (scheduler.isEmpty()) {
        m_failure = QStringLiteral("no cupsd (package cups-daemon)");
        return;
    }
    writeConfiguration(queues);
    // The scheduler ends with the test, even one that crashes.
    m_scheduler.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_scheduler.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // -f keeps cupsd in the foreground, so the child QProcess knows is the scheduler itself, and
    // state() and terminate() apply to it.
    m_scheduler.start(scheduler,
                      {QStringLiteral("-f"), QStringLiteral("-c"),
                       m_folder.filePath(QStringLiteral("cupsd.conf")), QStringLiteral("-s"),
                       m_folder.filePath(QStringLiteral("cups-files.conf"))});
    if (!m_scheduler.waitForStarted()) {
        m_failure = QStringLiteral("cupsd does not start: ") + m_scheduler.errorString();
        return;
    }
    cupsSetServer(QFile::encodeName(socketPath()).constData());
    // Ends early when the scheduler exits, so a bad start does not cost the full 20 seconds. The
    // result is true in that case too, which is why the state is checked again below.
    const bool ready = QTest::qWaitFor(
        [&] {
            return m_scheduler.state() != QProcess::Running ||
                   QPrinterInfo::availablePrinterNames().size() == queues.size();
        },
        20000);
    if (!ready || m_scheduler.state() != QProcess::Running) {
        QFile log(m_folder.filePath(QStringLiteral("error_log")));
        m_failure = QStringLiteral("cupsd did not come up; its log: ") +
                    QString::fromLocal8Bit(log.open(QIODevice::ReadOnly) ? log.readAll() : "");
    }
}

PrivatePrintService::~PrivatePrintService()
{
    // With the name cleared CUPS falls back on CUPS_SERVER, which useNoPrintService() left
    // pointing at a socket nobody serves.
    cupsSetServer(nullptr);
    if (m_scheduler.state() == QProcess::NotRunning)
        return;
    // The process is ended here, before the members are destroyed, so it no longer uses m_folder
    // when that is removed.
    m_scheduler.terminate();
    if (!m_scheduler.waitForFinished(10000)) {
        m_scheduler.kill();
        m_scheduler.waitForFinished();
    }
}

void PrivatePrintService::writeConfiguration(const QStringList &queues) const
{
    const QDir folder(m_folder.path());
    for (const char *sub : {"spool", "cache", "state"})
        folder.mkpath(QLatin1String(sub));
    // Only the socket listens, nothing is announced or looked for on the network, and
    // whoever runs the test may do anything.
    writeText(folder.filePath(QStringLiteral("cupsd.conf")),
              QStringLiteral("Listen %1\n"
                             "Browsing No\n"
                             "WebInterface No\n"
                             "DefaultAuthType None\n"
                             "LogLevel warn\n"
                             "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                             "<Policy default>\n  <Limit All>\n    Order deny,allow\n"
                             "  </Limit>\n</Policy>\n")
                  .arg(socketPath()));
    // Each %1 becomes the temporary folder. As ServerRoot it is also where cupsd looks for
    // printers.conf, which is not named on its command line. FileDevice permits the file: device
    // the queues below use.
    writeText(folder.filePath(QStringLiteral("cups-files.conf")),
              QStringLiteral("ServerRoot %1\n"
                             "RequestRoot %1/spool\n"
                             "TempDir %1/spool\n"
                             "CacheDir %1/cache\n"
                             "StateDir %1/state\n"
                             "ErrorLog %1/error_log\n"
                             "AccessLog %1/access_log\n"
                             "PageLog %1/page_log\n"
                             "FileDevice Yes\n")
                  .arg(folder.path()));
    QString printers;
    // A stopped queue that still accepts jobs keeps them waiting, so jobNames() can list them. The
    // name goes in unescaped and must be a valid CUPS queue name.
    for (const QString &queue : queues)
        printers += QStringLiteral("<Printer %1>\nDeviceURI file:///dev/null\nState Stopped\n"
                                   "Accepting Yes\n</Printer>\n")
                        .arg(queue);
    writeText(folder.filePath(QStringLiteral("printers.conf")), printers);
}

QStringList PrivatePrintService::jobNames(const QString &queue) const
{
    cups_job_t *jobs = nullptr;
    // The 0 asks for the jobs of all users, and CUPS_WHICHJOBS_ALL includes finished ones. On an
    // error the count is -1, the loop does not run and the list is empty, as for a queue without
    // jobs.
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    QList<std::pair<int, QString>> byId;
    for (int index = 0; index < count; ++index)
        byId.append({jobs[index].id, QString::fromUtf8(jobs[index].title)});
    cupsFreeJobs(count, jobs);
    // Job ids rise as jobs are submitted, so sorting by id puts the oldest first.
    std::sort(byId.begin(), byId.end());
    QStringList names;
    for (const auto &job : byId)
        names.append(job.second);
    return names;
}

void PrivatePrintService::refuseJobs(const QString &queue)
{
    char uri[HTTP_MAX_URI];
    // This URI only names the queue, with special characters encoded. The request itself travels
    // over the default connection, which leads to the private socket.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.toUtf8().constData());
    ipp_t *request = ippNewRequest(IPP_OP_CUPS_REJECT_JOBS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    // cupsDoRequest() frees the request, so only the response is left to delete.
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/admin/"));
    // Statuses up to this one mean success, also when the server ignored or replaced some
    // attributes.
    if (cupsLastError() > IPP_STATUS_OK_CONFLICTING)
        QTest::qFail(cupsLastErrorString(), __FILE__, __LINE__);
}

} // namespace tarvex
