#pragma once

#include <QString>

#include <optional>

namespace tarvex {

// A printer's queue in the print system, watched over one job: the print system, not Qt,
// knows whether a job handed over was taken. Qt hands a job over when its painter ends and
// says nothing when the queue refuses it, so the queue is looked at before and after.
class PrintQueue
{
public:
    // Notes the last of this user's jobs on the printer's queue.
    explicit PrintQueue(const QString &printerName);

    // Why the job handed over since construction did not reach the queue or was stopped
    // there, or nothing when it is queued, printing or printed.
    std::optional<QString> refusal() const;

private:
    QString m_queue;
    int m_lastJob = 0;
};

} // namespace tarvex
