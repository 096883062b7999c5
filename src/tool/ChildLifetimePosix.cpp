// SPDX-License-Identifier: GPL-2.0-or-later
// Linux asks the kernel for a signal to the child when its parent dies;
// other systems of this kind keep no such tie.

#include "ChildLifetime.h"

#include <QProcess>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

void TieChildToThisProgram([[maybe_unused]] QProcess &Process)
{
#ifdef Q_OS_LINUX
    // The parent may have died before the call, and the child is then
    // already an orphan: it ends at once.
    const pid_t parent = ::getpid();
    Process.setChildProcessModifier([parent] {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
    });
#endif
}

void ChildStarted(QProcess &) {}
