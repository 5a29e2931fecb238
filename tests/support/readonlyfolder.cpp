/*
 * Sets the folder's mode to 0555 and clears three capabilities of the calling thread through raw
 * system calls. The sets read at the start are kept in the object, and the destructor writes them
 * back only if the reduction succeeded.
 */
#include "readonlyfolder.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tarvex {

namespace {

__user_cap_header_struct capHeader()
{
    return {_LINUX_CAPABILITY_VERSION_3, 0};
}

void withoutEffective(__user_cap_data_struct *caps, int capability)
{
    // Each word holds 32 capabilities: CAP_FOWNER, number 3, is bit 3 of word 0.
    caps[capability / 32].effective &= ~(1u << (capability % 32));
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(QString path)
    : m_path(std::move(path))
{
    ::chmod(QFile::encodeName(m_path).constData(), 0555);
    __user_cap_header_struct header = capHeader();
    if (::syscall(SYS_capget, &header, m_saved) != 0)
        return;
    __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
    // Only the effective bits are cleared. The permitted ones stay, without which the destructor
    // could not raise them again.
    for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
        withoutEffective(reduced, capability);
    header = capHeader();
    m_dropped = ::syscall(SYS_capset, &header, reduced) == 0;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_dropped) {
        __user_cap_header_struct header = capHeader();
        ::syscall(SYS_capset, &header, m_saved);
    }
    ::chmod(QFile::encodeName(m_path).constData(), 0755);
}

} // namespace tarvex
