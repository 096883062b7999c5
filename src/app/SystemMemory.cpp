// SPDX-License-Identifier: GPL-2.0-or-later
#include "SystemMemory.h"

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_MACOS)
#include <sys/sysctl.h>
#include <sys/types.h>
#else
#include <unistd.h>
#endif

// Asks the platform chosen at compile time for the memory size and turns a failed query into 0.
quint64 TotalPhysicalMemory()
{
#if defined(Q_OS_WIN)
    MEMORYSTATUSEX status{};
    // Windows requires the structure's size here before the call, which fails otherwise.
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? quint64(status.ullTotalPhys) : 0;
#elif defined(Q_OS_MACOS)
    uint64_t bytes = 0;
    size_t size = sizeof bytes;
    return sysctlbyname("hw.memsize", &bytes, &size, nullptr, 0) == 0 ? quint64(bytes) : 0;
#else
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // Both factors are widened first, so the product cannot overflow a 32-bit long.
    return pages > 0 && pageSize > 0 ? quint64(pages) * quint64(pageSize) : 0;
#endif
}
