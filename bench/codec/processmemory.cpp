/*
 * Reads this process's memory figures from Linux's /proc through one shared line parser, and
 * restarts the peak count so that a later peak can be put down to later work.
 */
#include "processmemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tarvex::bench {

namespace {

// Gives 0 if the file cannot be opened or has no such field. For "VmRSS:    5120 kB" strtol skips
// the blanks and stops at the unit, giving 5120.
long statusFieldKb(const char *field)
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long value = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0) {
            value = std::strtol(line + length, nullptr, 10);
            break;
        }
    std::fclose(status);
    return value;
}

} // namespace

long residentKb()
{
    return statusFieldKb("VmRSS:");
}
long peakResidentKb()
{
    return statusFieldKb("VmHWM:");
}

void resetPeak()
{
    // Writing 5 to clear_refs resets VmHWM (Linux 4.0 and later).
    if (std::FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

} // namespace tarvex::bench
