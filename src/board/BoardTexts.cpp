// SPDX-License-Identifier: GPL-2.0-or-later
#include "BoardTexts.h"

#include "Strings.h"

// Picks the table's text for the enumerator and puts the arguments in. The texts take their
// arguments by position, so the order a caller passes them in has to agree with the wording in the
// string table.
QString BoardText(TBoardText Text, std::initializer_list<FormatArg> Args)
{
    // Points at the table's own string, so nothing is copied until the return. Each enumerator
    // needs a case below: one without it would leave this null when it is dereferenced.
    const QString *templ = nullptr;
    switch (Text) {
    case TBoardText::UnoTitle: templ = &Str::BoardUnoTitle; break;
    case TBoardText::NanoOldTitle: templ = &Str::BoardNanoOldTitle; break;
    case TBoardText::MegaTitle: templ = &Str::BoardMegaTitle; break;
    case TBoardText::UnknownChip: templ = &Str::BoardUnknownChip; break;
    case TBoardText::NoPort: templ = &Str::BoardNoPort; break;
    case TBoardText::PortBusy: templ = &Str::BoardPortBusy; break;
    case TBoardText::PortDenied: templ = &Str::BoardPortDenied; break;
    case TBoardText::PortError: templ = &Str::BoardPortError; break;
    case TBoardText::PortGone: templ = &Str::BoardPortGone; break;
    case TBoardText::NoAnswer: templ = &Str::BoardNoAnswer; break;
    case TBoardText::Stopped: templ = &Str::BoardStopped; break;
    // Arguments: the port, the bytes that came, the bytes awaited.
    case TBoardText::CutReply: templ = &Str::BoardCutReply; break;
    case TBoardText::BadReply: templ = &Str::BoardBadReply; break;
    case TBoardText::Refused: templ = &Str::BoardRefused; break;
    // Arguments: the port, the name and signature of the chip found, then the kind's name and the
    // name and signature of the chip it should have.
    case TBoardText::WrongChip: templ = &Str::BoardWrongChip; break;
    case TBoardText::NoSet: templ = &Str::BoardNoSet; break;
    case TBoardText::Ambiguous: templ = &Str::BoardAmbiguous; break;
    // BoardRecoveredSet drops this comment when its ANSI form is longer than CommentMax, so a
    // longer wording may cost the set its comment.
    case TBoardText::Comment: templ = &Str::BoardComment; break;
    case TBoardText::OutOfMemory: templ = &Str::ToolOutOfMemory; break;
    case TBoardText::DialogCaption: templ = &Str::ReadBoardDialogCaption; break;
    case TBoardText::ActionCaption: templ = &Str::ReadBoardCaption; break;
    case TBoardText::ActionHint: templ = &Str::ReadBoardHint; break;
    case TBoardText::KindLabel: templ = &Str::ReadBoardKindLabel; break;
    case TBoardText::PortLabel: templ = &Str::ReadBoardPortLabel; break;
    case TBoardText::Refresh: templ = &Str::ReadBoardRefresh; break;
    case TBoardText::NoPorts: templ = &Str::ReadBoardNoPorts; break;
    case TBoardText::Esp: templ = &Str::ReadBoardEsp; break;
    case TBoardText::Read: templ = &Str::ReadBoardRead; break;
    // Takes the button text from outside the board's own strings, so a change to that string shows
    // here too.
    case TBoardText::Cancel: templ = &Str::BtnCancel; break;
    case TBoardText::Progress: templ = &Str::ReadBoardProgress; break;
    case TBoardText::Connecting: templ = &Str::ReadBoardConnecting; break;
    case TBoardText::Reading: templ = &Str::ReadBoardReading; break;
    case TBoardText::Stopping: templ = &Str::ReadBoardStopping; break;
    case TBoardText::NeedPort: templ = &Str::ReadBoardNeedPort; break;
    case TBoardText::ChooseText: templ = &Str::BoardChooseText; break;
    case TBoardText::ChooseUnsure: templ = &Str::BoardChooseUnsure; break;
    case TBoardText::ToolBoardNeeded: templ = &Str::ToolBoardNeeded; break;
    case TBoardText::ToolBoardUnknown: templ = &Str::ToolBoardUnknown; break;
    case TBoardText::ToolBadBaud: templ = &Str::ToolBadBaud; break;
    case TBoardText::ToolBoardProgress: templ = &Str::ToolBoardProgress; break;
    case TBoardText::ToolSameFile: templ = &Str::ToolSameFile; break;
    }
    // Without arguments the text is returned as it stands and does not go through Format, as for
    // UnknownChip; Stopped, given its port, does.
    return Args.size() == 0 ? *templ : Format(*templ, Args);
}
