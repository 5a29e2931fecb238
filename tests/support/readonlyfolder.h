#pragma once

#include <QString>

#include <linux/capability.h>

namespace tarvex {

// Makes a folder read-only for as long as it lives, also for a test running as root: the
// calling thread gives up the capabilities that override file permissions, and takes
// them back at the end.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(QString path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QString m_path;
    __user_cap_data_struct m_saved[2]{};
    bool m_dropped = false;
};

} // namespace tarvex
