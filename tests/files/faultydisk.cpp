/*
 * Puts test-ordered failures in front of the real file operations. A read and the start of a
 * replacement go through reach before the real call, and the replacement handed back reports its
 * writes and its commit to the same disk. Counts and pending faults therefore live in one place
 * for the whole save.
 */
#include "faultydisk.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"

#include <cerrno>

namespace tarvex {

namespace {

class FaultyReplacement : public FileReplacement
{
public:
    FaultyReplacement(FaultyDisk &disk, QString path, std::unique_ptr<FileReplacement> real)
        : m_disk(disk)
        , m_path(std::move(path))
        , m_real(std::move(real))
    {
    }
    void write(QByteArrayView bytes) override
    {
        m_disk.reach(FaultyDisk::Stage::Write, m_path);
        m_real->write(bytes);
    }
    void commit() override
    {
        m_disk.reach(FaultyDisk::Stage::Close, m_path);
        m_real->commit();
        // Reached after the real commit: a fault here leaves the new file in place, while one at
        // Close stops the commit from running.
        m_disk.reach(FaultyDisk::Stage::FolderSync, m_path);
    }

private:
    FaultyDisk &m_disk;
    QString m_path;
    std::unique_ptr<FileReplacement> m_real;
};

} // namespace

void FaultyDisk::fail(Stage stage, int number, int times)
{
    // Overwrites whatever the stage had left; faults do not add up.
    m_faults[stage] = {number, times};
}

int FaultyDisk::calls(Stage stage) const
{
    const auto found = m_calls.find(stage);
    return found == m_calls.end() ? 0 : found->second;
}

void FaultyDisk::reach(Stage stage, const QString &path)
{
    ++m_calls[stage];
    Fault &fault = m_faults[stage];
    if (fault.times > 0) {
        // Used up before the throw: with times 2, two calls fail and the third passes.
        --fault.times;
        // A folder that will not sync is told in the disk's own words, as its caller shows them.
        if (stage == Stage::FolderSync && fault.number == FolderNotSyncedNumber)
            raiseFolderNotSynced(EIO, path);
        throw RuntimeFailure(fault.number, QStringLiteral("Injected fault: ") + path);
    }
}

qint64 FaultyDisk::availableMemory()
{
    return m_availableMemory < 0 ? FileSystem::availableMemory() : m_availableMemory;
}

QByteArray FaultyDisk::readAll(const QString &path)
{
    reach(Stage::Read, path);
    return FileSystem::readAll(path);
}

std::unique_ptr<FileReplacement> FaultyDisk::beginReplacement(const QString &path)
{
    reach(Stage::Open, path);
    return std::make_unique<FaultyReplacement>(*this, path, FileSystem::beginReplacement(path));
}

} // namespace tarvex
