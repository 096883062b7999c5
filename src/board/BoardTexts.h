// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The texts of reading a board, from the string table, made in one unit
// (BoardTexts.cpp): every unit that reads the table carries a copy of it
// into the programs.

#include "Format.h"

#include <QString>

#include <initializer_list>

enum class TBoardText {
    UnoTitle,
    NanoOldTitle,
    MegaTitle,
    UnknownChip,
    NoPort,
    PortBusy,
    PortDenied,
    PortError,
    PortGone,
    NoAnswer,
    Stopped,
    CutReply,
    BadReply,
    Refused,
    WrongChip,
    NoSet,
    Ambiguous,
    Comment,
    OutOfMemory,
    // The editor's command and dialog.
    DialogCaption,
    ActionCaption,
    ActionHint,
    KindLabel,
    PortLabel,
    Refresh,
    NoPorts,
    Esp,
    Read,
    Cancel,
    Progress,
    Connecting,
    Reading,
    Stopping,
    NeedPort,
    ChooseText,
    ChooseUnsure,
    // qirtool recover --port.
    ToolBoardNeeded,
    ToolBoardUnknown,
    ToolBadBaud,
    ToolBoardProgress,
    ToolSameFile,
};

// The text with its arguments put in, as Format puts them.
QString BoardText(TBoardText Text, std::initializer_list<FormatArg> Args = {});
