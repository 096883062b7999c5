// SPDX-License-Identifier: GPL-2.0-or-later
// Says, as the first thing it does, whether it is tied to end with its
// parent: "tied" or "free". On Windows: in a job; on Linux: with a signal
// on its parent's death.
#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/prctl.h>
#endif

int main()
{
#ifdef _WIN32
    BOOL inJob = FALSE;
    const bool tied = IsProcessInJob(GetCurrentProcess(), nullptr, &inJob) && inJob;
#else
    int signal = 0;
    const bool tied = prctl(PR_GET_PDEATHSIG, &signal) == 0 && signal != 0;
#endif
    std::puts(tied ? "tied" : "free");
    return 0;
}
