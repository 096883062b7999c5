// SPDX-License-Identifier: GPL-2.0-or-later
// Windows: the child goes into a job object that kills what it holds when
// its last handle closes; this program holds the one handle, which the
// system closes when it ends, however it ends.

#include "ChildLifetime.h"

#include <QProcess>

#include <windows.h>

namespace {

HANDLE Job = nullptr;

// The job, made once; null when the system refuses one (the child then
// runs untied, as it would on a system without the means).
HANDLE KillOnCloseJob()
{
    if (Job)
        return Job;
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
        CloseHandle(job);
        return nullptr;
    }
    Job = job;
    return Job;
}

} // namespace

void TieChildToThisProgram(QProcess &)
{
    KillOnCloseJob();
}

void ChildStarted(QProcess &Process)
{
    if (!Job)
        return;
    // The child is put in the job the moment it has started. (Started
    // suspended and let go only once inside, it could hang: a thread of a
    // process just made is not always listed yet, and QProcess keeps the
    // handle of the one to let go.)
    if (const HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, DWORD(Process.processId()))) {
        AssignProcessToJobObject(Job, child);
        CloseHandle(child);
    }
}
