// SPDX-License-Identifier: GPL-2.0-or-later
// Windows: the child starts suspended, goes into a job object that kills
// what it holds when its last handle closes, and only then runs. This
// program holds the one handle, which the system closes when it ends.

#include "ChildLifetime.h"

#include <QProcess>

#include <windows.h>
// after windows.h, which they need
#include <tlhelp32.h>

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

// Lets every thread of the process run: a process started suspended has
// its first thread only.
void ResumeProcess(DWORD ProcessId)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != ProcessId)
            continue;
        if (const HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID)) {
            ResumeThread(thread);
            CloseHandle(thread);
        }
    }
    CloseHandle(snapshot);
}

} // namespace

void TieChildToThisProgram(QProcess &Process)
{
    if (!KillOnCloseJob())
        return;
    // Suspended, the child cannot end or start children of its own before
    // it is in the job.
    Process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *Args) { Args->flags |= CREATE_SUSPENDED; });
}

void ChildStarted(QProcess &Process)
{
    if (!Job)
        return;
    const DWORD id = DWORD(Process.processId());
    if (const HANDLE child = OpenProcess(PROCESS_SET_QUOTA | PROCESS_TERMINATE, FALSE, id)) {
        // Refused (an old system that allows a process in one job only), the
        // child still does its work.
        AssignProcessToJobObject(Job, child);
        CloseHandle(child);
    }
    ResumeProcess(id);
}
