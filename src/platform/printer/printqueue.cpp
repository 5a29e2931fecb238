#include "platform/printer/printqueue.h"

#include <QCoreApplication>

#include <cups/cups.h>

#include <algorithm>
#include <memory>

namespace tarvex {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintQueue", text);
}

// This user's jobs on a queue, in every state, as the print system lists them now.
class QueueJobs
{
public:
    explicit QueueJobs(const QString &queue)
        : m_count(cupsGetJobs2(CUPS_HTTP_DEFAULT, &m_jobs, queue.toUtf8().constData(), 1,
                               CUPS_WHICHJOBS_ALL))
    {
    }
    ~QueueJobs() { cupsFreeJobs(std::max(m_count, 0), m_jobs); }
    QueueJobs(const QueueJobs &) = delete;
    QueueJobs &operator=(const QueueJobs &) = delete;

    // False when the print system could not list them.
    bool listed() const { return m_count >= 0; }
    // The newest job, or nothing when the queue holds none of this user's.
    const cups_job_t *newest() const
    {
        const cups_job_t *begin = m_jobs;
        const cups_job_t *end = begin + std::max(m_count, 0);
        const cups_job_t *found = std::max_element(
            begin, end, [](const cups_job_t &a, const cups_job_t &b) { return a.id < b.id; });
        return found == end ? nullptr : found;
    }

private:
    cups_job_t *m_jobs = nullptr;
    int m_count = 0;
};

bool acceptsJobs(const QString &queue)
{
    const std::unique_ptr<cups_dest_t, void (*)(cups_dest_t *)> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr),
        [](cups_dest_t *found) { cupsFreeDests(1, found); });
    if (!dest)
        return false;
    const char *accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    return accepting == nullptr || qstrcmp(accepting, "false") != 0;
}

} // namespace

PrintQueue::PrintQueue(const QString &printerName)
    // An instance ("queue/instance") prints on its queue.
    : m_queue(printerName.section(u'/', 0, 0))
{
    const QueueJobs jobs(m_queue);
    if (const cups_job_t *last = jobs.newest())
        m_lastJob = last->id;
}

std::optional<QString> PrintQueue::refusal() const
{
    const QueueJobs jobs(m_queue);
    if (!jobs.listed())
        return QString::fromUtf8(cupsLastErrorString());
    const cups_job_t *job = jobs.newest();
    // Job numbers only grow: a newer one is the job handed over.
    if (!job || job->id <= m_lastJob) {
        if (!acceptsJobs(m_queue))
            return tr("It is not accepting jobs.");
        return tr("The job is not in the printer's queue.");
    }
    switch (job->state) {
    case IPP_JSTATE_CANCELED:
        return tr("The job was cancelled.");
    case IPP_JSTATE_ABORTED:
        return tr("The print system stopped the job.");
    default:
        return std::nullopt;
    }
}

} // namespace tarvex
