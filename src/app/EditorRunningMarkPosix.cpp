// SPDX-License-Identifier: GPL-2.0-or-later
#include "EditorRunningMark.h"

// Marks nothing: both handles keep their null initializers.
EditorRunningMark::EditorRunningMark() = default;

// No handle was opened, so none needs closing.
EditorRunningMark::~EditorRunningMark() = default;
