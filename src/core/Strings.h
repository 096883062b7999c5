// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The string table: every text the user sees, in one place. Defined once in
// Strings.cpp, so that a unit that reads it does not carry a copy of it.
// Templates are printf-style and go through Format().

#include <QString>

namespace Str {

// Application
extern const QString AppTitle;
extern const QString Untitled;
extern const QString Modified;
extern const QString CaptionFormat;

// Run-time errors
extern const QString RangeCheckError;
extern const QString IntOverflowError;
extern const QString ListIndexError;
extern const QString FormatNoArgument;
extern const QString FormatInvalid;

// Document
extern const QString NewProgName;
extern const QString NewDocComment;

// Program-set file
extern const QString FileCreateError;
extern const QString FileOpenError;
extern const QString FileFormatError1;
extern const QString FileFormatError2;
extern const QString FileWriteError;
// A rewrite in place that failed and whose old content could not be put
// back: the file, the system's reason, and where the old content is kept.
extern const QString FileRestoreFailed;
extern const QString FileRestoreNoCopy;

// A save's error whose template names the file only, with the system's
// reason where it calls for its own remedy (a file size limit).
extern const QString FileErrorWithReason;
// A save to a name that is not a regular file, a FIFO or a character
// device: the file and what it is.
extern const QString SaveNotRegularFile;
// A FIFO that nobody reads: the editor does not wait for a reader.
extern const QString SaveFifoNoReader;
// The new file is in place, but the system could not confirm that its
// folder is on the disk: the file and the system's reason.
extern const QString SaveFolderNotSynced;
extern const QString SaveLinkLoop;
// A FIFO (or a pipe behind the name) whose reader stopped taking the bytes:
// the editor does not wait for it.
extern const QString SaveReaderStalled;
// A file put in place, whose old version, moved aside, could not be
// removed: the file and where the old version is.
extern const QString SaveOldLeft;
// A new file that could not take the old one's place, where neither the
// old file nor the new one kept the name: the file, the system's reason,
// and where the new content is.
extern const QString SaveNewKeptAside;
// What a node that is not a regular file is.
extern const QString NodeBlockDevice;
extern const QString NodeCharDevice;
extern const QString NodeFifo;
extern const QString NodeSocket;
extern const QString NodeFolder;
extern const QString NodeOther;
// Opening in the editor a name that is not a regular file: it would block
// (a FIFO) or read without end (a device).
extern const QString OpenNotRegularFile;
// Save over a file that another program changed since it was opened or saved.
extern const QString FileChangedQuestion;
extern const QString FileChangedOverwrite;
extern const QString FileChangedSaveAs;

// The default error box, for an error that carries no message of its own.
extern const QString UnknownError;

// Header-file generator
extern const QString GenDefaultHeader;
extern const QString GenDefaultFooter;
extern const QString GenDefaultPrgLenDecl;
extern const QString GenDefaultPrgStpDecl;
extern const QString GenCreatedBy;
extern const QString GenVersion;
extern const QString GenIndexComment;
extern const QString GenMaxProg;
extern const QString GenMinProg;
extern const QString GenPrgLenComment;
extern const QString GenPrgStpComment;

// Header-file reader: the message, then the part that was not found or
// does not make sense.
// Firmware: the reader's refusals (what and where), then the finder's.
extern const QString FirmwareError;
extern const QString FirmwareEmpty;
extern const QString FirmwareTooLarge;
extern const QString FirmwareIsText;
extern const QString FirmwareIsProgSet;
extern const QString ElfHeaderCut;
extern const QString ElfBadClass;
extern const QString ElfSectionTableOut;
extern const QString ElfSegmentTableOut;
extern const QString ElfSectionOut;
extern const QString ElfSegmentOut;
extern const QString ElfOverlap;
extern const QString ElfLoadedTwice;
extern const QString ElfBadSymtab;
extern const QString HexBadRecord;
extern const QString HexCutRecord;
extern const QString HexBadChecksum;
extern const QString HexBadType;
extern const QString HexWraps;
extern const QString HexAfterEnd;
extern const QString HexNoEnd;
extern const QString FirmwareNoSet;
extern const QString FirmwareNoArrays;
extern const QString FirmwareNotProved;
extern const QString FirmwareUnsure;
extern const QString FirmwareCrowded;
extern const QString FirmwareNothingAt;
extern const QString FirmwareTiedAt;
extern const QString FirmwareAmbiguous;
extern const QString FirmwareAmbiguousWhy;
extern const QString FirmwareUnlisted;
extern const QString FirmwareCancelled;
extern const QString FirmwareSearchCancelled;
// Why a candidate is not sure.
extern const QString DoubtErased;
extern const QString DoubtOnlyLoaded;
extern const QString DoubtReadOnce;
extern const QString DoubtNotRead;
extern const QString DoubtUnbounded;
extern const QString DoubtInside;
extern const QString DoubtOutside;
extern const QString DoubtSmall;
extern const QString DoubtOverlap;
extern const QString DoubtRival;
extern const QString DoubtSameAddress;
// One candidate: where its arrays are and what they hold.
extern const QString FirmwareCandidate;
extern const QString FirmwareCandidateDoubt;
// The recovered set's comment, when it fits.
extern const QString FirmwareComment;
extern const QString ImportError;
extern const QString ImportTooLarge;
extern const QString ImportNoLine;
extern const QString ImportNoVersion;
extern const QString ImportNoLengths;
extern const QString ImportNoSteps;
extern const QString ImportBadLength;
extern const QString ImportBadStep;
extern const QString ImportTrigraphSplice;
extern const QString ImportNoProgs;
extern const QString ImportTooManyProgs;
extern const QString ImportStepsMismatch;

// Step diagram
extern const QString PictureFileError;
extern const QString PictureNoFonts;
extern const QString ToolDrawSynopsis;
extern const QString ToolDrawHelp;
extern const QString ToolDrawPagesNeedsPdf;
extern const QString ToolDrawHelperError;
extern const QString ToolDrawHelperCrashed;

// Main window
extern const QString ProgsGroupCaption;
extern const QString StepsGroupCaption;
extern const QString SrcGroupCaption;
extern const QString BtnInsert;
extern const QString BtnDelete;
extern const QString BtnMoveUp;
extern const QString BtnMoveDown;
// Toolbar: the button's name for its command, and its hint "short|long".
extern const QString FileNewCaption;
extern const QString FileNewHint;
extern const QString FileOpenCaption;
extern const QString FileOpenHint;
extern const QString FileSaveCaption;
extern const QString FileSaveHint;
extern const QString FileSaveAsCaption;
extern const QString FileSaveAsHint;
extern const QString PreviewCaption;
extern const QString PreviewHint;
extern const QString FileOptionsCaption;
extern const QString FileOptionsHint;
extern const QString GenerateCaption;
extern const QString GenerateHint;
extern const QString SaveHeaderCaption;
extern const QString SaveHeaderHint;
extern const QString AboutCaption;
extern const QString AboutHint;
extern const QString ExitCaption;
extern const QString ExitHint;

// Document commands
extern const QString SaveChangesQuestion;
extern const QString QirFileFilter;
extern const QString QirDefaultExt;

// Source commands and the generation settings dialog
extern const QString GenSrcOptionsCaption;
extern const QString GenSrcFileHeaderLabel;
extern const QString GenSrcFileFooterLabel;
extern const QString GenSrcPrgLenDeclLabel;
extern const QString GenSrcPrgStpDeclLabel;
// The open dialog's second filter: firmwares a set is recovered from.
extern const QString FirmwareFileFilter;
extern const QString FirmwareChooseText;
extern const QString FirmwareChooseUnsure;
extern const QString FirmwareSearching;
extern const QString HeaderFileFilter;
extern const QString HeaderDefaultExt;
extern const QString HeaderDefaultName;
// Dialog buttons; "ОК" is written in Cyrillic letters.
extern const QString BtnOk;
extern const QString BtnCancel;

// File properties dialog
extern const QString FileOptionsDialogCaption;
extern const QString FileOptionsVersionLabel;
extern const QString FileOptionsDateLabel;
extern const QString FileOptionsCommentLabel;
extern const QString DateEncodeError;
extern const QString CalendarDateError;

// Programs grid
extern const QString ProgsNumberHeader;
extern const QString ProgsNameHeader;
extern const QString ProgsMaxReached;
extern const QString ProgsMinReached;

// Steps grid
extern const QString StepsNumberHeader;
extern const QString StepsHint;
extern const QString StepsMaxReached;
extern const QString StepsMinReached;

// Preview window and its pictures
extern const QString PreviewSaveAs;
extern const QString PreviewPrint;
// The heading of every printed page: the file's name and the page number.
extern const QString PrintPageNumber;
// The metafile stays first and is the default; the other entries are the
// formats that programs without EMF support open.
extern const QString PictureFileFilter;
extern const QString PictureDefaultExt;

// Playback window and its command
extern const QString ActPlay;
extern const QString ActPlayHint;
extern const QString PlayerCaption;
extern const QString PlayerStep;
extern const QString PlayerNoStep;
extern const QString PlayerChannel;
extern const QString PlayerPlay;
extern const QString PlayerPause;
extern const QString PlayerPlayTip;
extern const QString PlayerStop;
extern const QString PlayerStopTip;
extern const QString PlayerPrev;
extern const QString PlayerPrevTip;
extern const QString PlayerNext;
extern const QString PlayerNextTip;
extern const QString PlayerTempo;
extern const QString PlayerTempoSuffix;
extern const QString PlayerLoop;
extern const QString PlayerAllProgs;
// Why playing ended by itself.
extern const QString PlayerEndProg;
extern const QString PlayerEndAll;
extern const QString PlayerNoSteps;
extern const QString PlayerNoStepsAll;
extern const QString PlayerNoProgs;
extern const QString PlayerProgDeleted;
extern const QString PlayerStepsDeleted;
extern const QString PlayerSetReplaced;

// About box
extern const QString AboutCaptionFormat;
extern const QString AboutVersion;
extern const QString AboutRights;
extern const QString AboutMailLabel;
extern const QString AboutInternetLabel;
extern const QString AboutMemory;
extern const QString AboutOk;

// Commands of the grids, in their context menus; hints "short|long".
extern const QString ActInsProg;
extern const QString ActInsProgHint;
extern const QString ActDelProg;
extern const QString ActDelProgHint;
extern const QString ActProgMoveUp;
extern const QString ActProgMoveUpHint;
extern const QString ActProgMoveDown;
extern const QString ActProgMoveDownHint;
extern const QString ActInsStep;
extern const QString ActInsStepHint;
extern const QString ActDelStep;
extern const QString ActDelStepHint;
extern const QString ActStepMoveUp;
extern const QString ActStepMoveUpHint;
extern const QString ActStepMoveDown;
extern const QString ActStepMoveDownHint;
extern const QString ActStepCycle;
extern const QString ActStepCycleHint;
extern const QString ActCopy;
extern const QString ActCut;
extern const QString ActPaste;
extern const QString ActDuplicate;
extern const QString ActCopyProgsHint;
extern const QString ActCutProgsHint;
extern const QString ActPasteProgsHint;
extern const QString ActDuplicateProgsHint;
extern const QString ActCopyStepsHint;
extern const QString ActCutStepsHint;
extern const QString ActPasteStepsHint;
extern const QString ActDuplicateStepsHint;
extern const QString ActUndoHint;
extern const QString ActRedoHint;

// Undo and Redo: the prefix, then the edit's name (in the accusative).
extern const QString UndoPrefix;
extern const QString RedoPrefix;
extern const QString EditCycleChannel;
extern const QString EditInsertStep;
extern const QString EditInsertSteps;
extern const QString EditDeleteStep;
extern const QString EditDeleteSteps;
extern const QString EditMoveStep;
extern const QString EditMoveSteps;
extern const QString EditInsertProg;
extern const QString EditInsertProgs;
extern const QString EditDeleteProg;
extern const QString EditDeleteProgs;
extern const QString EditMoveProg;
extern const QString EditMoveProgs;
extern const QString EditRenameProg;
extern const QString EditProperties;
extern const QString EditPasteSteps;
extern const QString EditCutSteps;
extern const QString EditDuplicateSteps;
extern const QString EditPasteProgs;
extern const QString EditCutProgs;
extern const QString EditDuplicateProgs;

// Clipboard: copy, cut and paste of steps and programs
// Pasting refused: counts, then what did not happen.
extern const QString ClipStepsMaxExceeded;
extern const QString ClipProgsMaxExceeded;
extern const QString ClipProgStepsMax;
extern const QString ClipProgNoSteps;
extern const QString ClipProgsNotPasted;
extern const QString ClipProgsNotDuplicated;
extern const QString ClipNotSteps;
extern const QString ClipNotProgs;
extern const QString ClipEmpty;
// Cutting refused: what would be left is below the least.
extern const QString ClipCutStepsMin;
extern const QString ClipCutProgsMin;
// Text that cannot be read: the line, then what is wrong with it.
extern const QString ClipTextError;
extern const QString ClipTextBadStep;
extern const QString ClipTextStepMismatch;
extern const QString ClipTextBadHeader;
extern const QString ClipTextBadEscape;
extern const QString ClipTextProgAfterSteps;
extern const QString ClipTextBadStepCount;
extern const QString ClipTextStepCountMisplaced;
extern const QString ClipTextStepCountMismatch;
extern const QString ClipTextTooManySteps;
extern const QString ClipTextTooManyProgs;
// Private data that cannot be read (from another program, or damaged).
extern const QString ClipDataError;
extern const QString ClipDataNoSignature;
extern const QString ClipDataBadKind;
extern const QString ClipDataNoBlocks;
extern const QString ClipDataStepsBlocks;
extern const QString ClipDataShortBlock;
extern const QString ClipDataHintLength;
extern const QString ClipDataBlockEnd;
extern const QString ClipDataTrailing;
extern const QString ClipDataStepsHint;
extern const QString ClipDataNoSteps;

// Command line
extern const QString ToolUsage;
extern const QString ToolUsageFooter;
extern const QString ToolNewSynopsis;
extern const QString ToolNewHelp;
extern const QString ToolGenSynopsis;
extern const QString ToolGenHelp;
extern const QString ToolCheckSynopsis;
extern const QString ToolCheckHelp;
extern const QString ToolDumpSynopsis;
extern const QString ToolDumpHelp;
extern const QString ToolImportSynopsis;
extern const QString ToolImportHelp;
extern const QString ToolRecoverSynopsis;
extern const QString ToolRecoverHelp;
extern const QString ToolRecoverPickAt;
extern const QString ToolBadAddress;
extern const QString ToolOptionNeedsValue;
extern const QString ToolHelpSynopsis;
extern const QString ToolHelpHelp;
extern const QString ToolMessage;
// --version: the program, the package and its version, as Unix tools print it.
extern const QString ToolVersion;
extern const QString ToolSeeHelp;
extern const QString ToolNoCommand;
extern const QString ToolUnknownCommand;
extern const QString ToolUnknownOption;
extern const QString ToolOptionNeedsFile;
extern const QString ToolOptionTwice;
extern const QString ToolWrongArgCount;
extern const QString ToolHelpArgs;
extern const QString ToolSameFile;
// A name whose bytes are not UTF-8: read as text it would name another file.
extern const QString ToolNameNotUtf8;
extern const QString ToolFileExists;
extern const QString ToolStdoutError;
extern const QString ToolOutOfMemory;
// The dump listing: one field or step per line.
extern const QString DumpSignature;
extern const QString DumpVersion;
extern const QString DumpReserved1;
extern const QString DumpDate;
extern const QString DumpProgCount;
extern const QString DumpReserved2;
extern const QString DumpCommentLength;
extern const QString DumpComment;
extern const QString DumpEndMark;
extern const QString DumpProgram;
extern const QString DumpStepCount;

// Reading a board: the kinds, the port, the bootloader's answers, the set found.
extern const QString BoardUnoTitle;
extern const QString BoardNanoOldTitle;
extern const QString BoardMegaTitle;
extern const QString BoardNoPort;
extern const QString BoardPortBusy;
extern const QString BoardPortDenied;
extern const QString BoardPortError;
extern const QString BoardNoAnswer;
extern const QString BoardStopped;
extern const QString BoardCutReply;
extern const QString BoardBadReply;
extern const QString BoardRefused;
extern const QString BoardWrongChip;
extern const QString BoardPortGone;
extern const QString BoardUnknownChip;
extern const QString BoardNoSet;
extern const QString BoardAmbiguous;
extern const QString BoardChooseUnsure;
extern const QString BoardChooseText;
// The recovered set's comment, when it fits.
extern const QString BoardComment;
extern const QString ToolBoardUnknown;
extern const QString ToolBoardNeeded;
extern const QString ToolBadBaud;
extern const QString ToolPortAndFile;
extern const QString ToolOnlyWithPort;
extern const QString ToolBoardProgress;
// The editor's command and its dialog.
extern const QString ReadBoardCaption;
extern const QString ReadBoardHint;
extern const QString ReadBoardDialogCaption;
extern const QString ReadBoardKindLabel;
extern const QString ReadBoardPortLabel;
extern const QString ReadBoardRefresh;
extern const QString ReadBoardNoPorts;
extern const QString ReadBoardEsp;
extern const QString ReadBoardRead;
extern const QString ReadBoardProgress;
extern const QString ReadBoardConnecting;
extern const QString ReadBoardReading;
extern const QString ReadBoardStopping;
extern const QString ReadBoardNeedPort;
// The editor in a browser page.
// Under the name of a file to save: where a download goes is the browser's.
extern const QString WebSaveWhere;

} // namespace Str
