// SPDX-License-Identifier: GPL-2.0-or-later
#include "DocController.h"

#include "Application.h"
#include "BackgroundJob.h"
#include "Dialogs.h"
#include "FileKind.h"
#include "FirmwareFinder.h"
#include "FirmwareMessages.h"
#include "FirmwareSet.h"
#include "Format.h"
#include "ProgDocument.h"
#include "SaveFile.h"
#include "ShownPath.h"
#include "Strings.h"

#include <QWidget>
#include <QDate>
#include <QFileInfo>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>

namespace {

// The open and Save As dialogs: .qir files, starting in the untitled
// documents' folder while the document is untitled.
TFileDialogRequest QirFileRequest(TFileDialogKind Kind, const QString &FileName)
{
    TFileDialogRequest request;
    request.Kind = Kind;
    request.Filter = Str::QirFileFilter;
    request.DefaultSuffix = Str::QirDefaultExt;
    request.Directory = FileName.isEmpty() ? UntitledDialogFolder() : QString();
    return request;
}

} // namespace

TDocController::TDocController(TProgDocument &Doc, TDialogs &Dialogs, QWidget *Owner)
    : QObject(Owner), FDoc(Doc), FDialogs(Dialogs), FOwner(Owner)
{
}

bool TDocController::CheckFileSave()
{
    emit CommitEdits();
    if (!FDoc.Modified())
        return true;
    switch (FDialogs.Question(FOwner, Format(Str::SaveChangesQuestion, {ShownDocumentName(FDoc.FileName())}))) {
    case TAnswer::Yes:
        return FileDoSave();
    case TAnswer::No:
        return true;
    case TAnswer::Cancel:
        break;
    }
    return false;
}

void TDocController::FileDoNew()
{
    if (!CheckFileSave())
        return;
    FDoc.NewDocument(QDate::currentDate()); // the grids follow its Reset
    RememberFile();
}

bool TDocController::RefuseNotRegular(const QString &AFileName)
{
    const QString kind = NotRegularFileKind(AFileName);
    if (kind.isEmpty())
        return false;
    FDialogs.Warning(FOwner, Format(Str::OpenNotRegularFile, {ShownPath(AFileName), kind}));
    return true;
}

void TDocController::RememberFile()
{
    FFileIdentity = FDoc.FileName().isEmpty() ? std::nullopt : FileIdentity(FDoc.FileName());
}

void TDocController::FileDoOpen()
{
    if (!CheckFileSave())
        return;
    TFileDialogRequest request = QirFileRequest(TFileDialogKind::Open, FDoc.FileName());
    request.FileName = FDoc.FileName().isEmpty() ? Str::Untitled : FDoc.FileName();
    // A firmware and a header are found here too, as a drop or the command
    // line gives them (a browser page has neither).
    request.Filter += u'|' + Str::FirmwareFileFilter + u'|' + Str::HeaderFileFilter;
    if (const std::optional<QString> name = FDialogs.FileName(FOwner, request))
        OpenByKind(*name);
}

void TDocController::FileDoLoad(const QString &AFileName)
{
    emit CommitEdits();
    if (RefuseNotRegular(AFileName))
        return;
    if (!FDoc.Load(AFileName, [this](const QString &Message) { FDialogs.Warning(FOwner, Message); }))
        FileDoNew();
    RememberFile();
}

bool TDocController::FileDoSave()
{
    emit CommitEdits();
    if (FDoc.FileName().isEmpty())
        return FileDoSaveAs();
    // Another program (or another editor) changed the file since it was
    // read or written here: its changes are not overwritten unasked.
    const std::optional<TFileIdentity> now = FileIdentity(FDoc.FileName());
    if (FFileIdentity && now && *now != *FFileIdentity) {
        switch (FDialogs.Choice(FOwner, Format(Str::FileChangedQuestion, {ShownPath(FDoc.FileName())}), Str::FileChangedOverwrite,
                                Str::FileChangedSaveAs)) {
        case TAnswer::Yes:
            break;
        case TAnswer::No:
            return FileDoSaveAs();
        case TAnswer::Cancel:
            return false;
        }
    }
    // Also when the save fails: a failed rewrite in place may have touched
    // the file (put back, or a copy kept), and that is this editor's doing,
    // not another's.
    const auto remember = qScopeGuard([this] { RememberFile(); });
    return SaveDocument(FDoc.FileName());
}

bool TDocController::SaveDocument(const QString &AFileName)
{
    // Saved: the user learns what was not made sure of.
    if (const TSaveResult saved = FDoc.Save(AFileName); !saved.Warning.isEmpty())
        FDialogs.Warning(FOwner, saved.Warning);
    return true;
}

bool TDocController::FileDoSaveAs()
{
    emit CommitEdits();
    TFileDialogRequest request = QirFileRequest(TFileDialogKind::SaveAs, FDoc.FileName());
    request.FileName = FDoc.FileName().isEmpty() ? Str::Untitled : QFileInfo(FDoc.FileName()).fileName();
    const std::optional<QString> name = FDialogs.FileName(FOwner, request);
    if (!name)
        return false;
    // The document takes the new name only once it has been written there,
    // so a failed write leaves name, caption and modified mark as they were.
    const bool saved = SaveDocument(*name);
    RememberFile();
    return saved;
}

void TDocController::FileDoSaveHeader(const QString &Text)
{
    TFileDialogRequest request;
    request.Kind = TFileDialogKind::SaveAs;
    request.Filter = Str::HeaderFileFilter;
    request.DefaultSuffix = Str::HeaderDefaultExt;
    request.Directory =
        FDoc.FileName().isEmpty() ? UntitledDialogFolder() : QFileInfo(FDoc.FileName()).absolutePath();
    request.FileName = Str::HeaderDefaultName;
    const std::optional<QString> name = FDialogs.FileName(FOwner, request);
    if (!name)
        return;
    if (const TSaveResult saved = SaveBytesToFile(*name, SourceTextBytes(Text), RunTimeSaveErrorTexts());
        !saved.Warning.isEmpty())
        FDialogs.Warning(FOwner, saved.Warning);
}

void TDocController::FileDoOpenFile(const QString &AFileName)
{
    if (!CheckFileSave())
        return;
    // The document's name is always a full path.
    OpenByKind(QFileInfo(AFileName).absoluteFilePath());
}

void TDocController::OpenByKind(const QString &AFileName)
{
    const TFileKind kind = FileKindOfFile(AFileName);
    if (kind == TFileKind::Header)
        FileDoImport(AFileName);
    else if (IsFirmwareKind(kind))
        FileDoRecover(AFileName);
    else
        FileDoLoad(AFileName);
}

void TDocController::FileDoRecover(const QString &AFileName)
{
    emit CommitEdits();
    if (RefuseNotRegular(AFileName))
        return;
    // The search reads the whole file and may take a while: off the
    // window's thread, which waits with the user's input held.
    TFirmwareSearch search;
    std::exception_ptr error;
    TBackgroundJob job([&](const std::atomic_bool &Cancel) {
        try {
            TFirmwareOptions options;
            options.Cancel = &Cancel;
            search = SearchFirmwareFile(AFileName, options);
        } catch (...) {
            error = std::current_exception();
        }
    });
    if (!FDialogs.Wait(FOwner, Format(Str::FirmwareSearching, {ShownPath(AFileName)}), job))
        return;
    if (error)
        std::rethrow_exception(error);
    const QString shown = ShownPath(AFileName);
    FileDoRecoverFound(search, Format(Str::FirmwareChooseText, {shown}),
                       Format(Str::FirmwareChooseUnsure, {shown, search.Why}), FirmwareRefusal(search, AFileName),
                       [&](const TFirmwareCandidate &C) { return RecoveredSet(C, AFileName, QDate::currentDate()); });
}

void TDocController::FileDoRecoverFound(const TFirmwareSearch &Search, const QString &ChooseText,
                                        const QString &ChooseUnsure, const QString &Refusal,
                                        const std::function<TImportedSet(const TFirmwareCandidate &)> &SetOf)
{
    emit CommitEdits();
    int chosen = 0;
    const bool unsure = Search.Result == TFirmwareFound::NoSet && !Search.Candidates.empty();
    if (Search.Result == TFirmwareFound::Ambiguous || unsure) {
        // The user may know which one is theirs, as --at tells qirtool.
        QStringList items;
        for (const TFirmwareCandidate &c : Search.Candidates)
            items << CandidateItem(c);
        const std::optional<int> pick = FDialogs.ChooseItem(FOwner, unsure ? ChooseUnsure : ChooseText, items);
        if (!pick || *pick < 0 || *pick >= int(items.size()))
            return;
        chosen = *pick;
    } else if (Search.Result != TFirmwareFound::Set) {
        FDialogs.Warning(FOwner, Refusal);
        return;
    }
    FDoc.Recover(SetOf(Search.Candidates[size_t(chosen)]));
    RememberFile();
}

void TDocController::FileDoImport(const QString &AFileName)
{
    emit CommitEdits();
    if (RefuseNotRegular(AFileName))
        return;
    if (FDoc.Import(AFileName, [this](const QString &Message) { FDialogs.Warning(FOwner, Message); }))
        RememberFile();
}

void TDocController::OpenAtStart(const QStringList &Arguments)
{
    bool optionsEnd = false;
    for (const QString &arg : Arguments) {
        if (!optionsEnd && arg == u"--") {
            optionsEnd = true;
        } else if (optionsEnd || !arg.startsWith(u'-')) {
            RunCommand([&] { FileDoOpenFile(arg); });
            return;
        }
    }
}

QString TDocController::DroppedFile(const QMimeData *Data)
{
    if (!Data || !Data->hasUrls() || Data->urls().size() != 1 || !Data->urls().constFirst().isLocalFile())
        return QString();
    const QString name = Data->urls().constFirst().toLocalFile();
    const QFileInfo info(name);
    if (!info.isFile())
        return QString();
    const bool known = info.suffix().compare(Str::QirDefaultExt, Qt::CaseInsensitive) == 0
                       || FileKindOfFile(name) != TFileKind::Unknown;
    return known ? name : QString();
}
