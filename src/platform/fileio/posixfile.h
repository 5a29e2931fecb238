#pragma once

#include <QString>

#include <cstddef>
#include <string>
#include <sys/types.h>

namespace tarvex::posix {

// The path as the kernel wants it; names that no file can have fail as bad names (52)
// before any system call sees them.
std::string nativePath(const QString &path);
QString displayName(const std::string &path);

// The folder that holds path ("." for a bare name).
std::string folderOf(const std::string &path);

// Writes all of data, going on after short writes; false with errno set when the system
// refuses the rest.
bool writeFully(int fd, const char *data, std::size_t size);

// Reads until size bytes are in or the file ends, going on after short reads; the count
// read, or -1 with errno set.
ssize_t readUpTo(int fd, char *data, std::size_t size);

// Closes a descriptor when it goes out of scope, for the error paths.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    // Closes the descriptor now; close can carry a late write error, which this reports as
    // false with errno set.
    bool close();
    void reset(int fd = -1);

private:
    int m_fd;
};

} // namespace tarvex::posix
