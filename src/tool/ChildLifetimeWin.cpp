// SPDX-License-Identifier: GPL-2.0-or-later
// Windows: the child goes into a job object that kills what it holds when
// its last handle closes; this program holds the one handle, which the
// system closes when it ends, however it ends. The child is made suspended
// and let go only once it is in the job, so it runs no code outside it.

#include "ChildLifetime.h"

#include <QProcess>

#include <windows.h>

#include <memory>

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

// Makes the child suspended, and notes where QProcess keeps its process
// and thread handles (QProcess's own record, which lives while it runs).
struct TMadeSuspended {
    std::shared_ptr<PROCESS_INFORMATION *> Made = std::make_shared<PROCESS_INFORMATION *>(nullptr);
    void operator()(QProcess::CreateProcessArguments *Args) const
    {
        Args->flags |= CREATE_SUSPENDED;
        *Made = Args->processInformation;
    }
};

} // namespace

void TieChildToThisProgram(QProcess &Process)
{
    if (KillOnCloseJob())
        Process.setCreateProcessArgumentsModifier(TMadeSuspended());
}

void ChildStarted(QProcess &Process)
{
    const QProcess::CreateProcessArgumentModifier modifier = Process.createProcessArgumentsModifier();
    const TMadeSuspended *suspended = modifier.target<TMadeSuspended>();
    if (!suspended || !*suspended->Made)
        return;
    // In the job first, then let go; a child that cannot be put in the job
    // runs untied rather than not at all.
    const PROCESS_INFORMATION &made = **suspended->Made;
    AssignProcessToJobObject(Job, made.hProcess);
    ResumeThread(made.hThread);
}
