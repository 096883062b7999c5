// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QtGlobal>

// The machine's total physical memory in bytes, as the system reports it;
// 0 where it cannot be had. Qt has no call for it.
quint64 TotalPhysicalMemory();
