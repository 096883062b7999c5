// SPDX-License-Identifier: GPL-2.0-or-later
#include "Dialogs.h"

#include "BackgroundJob.h"
#include "Strings.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QEvent>
#include <QEventLoop>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>
#include <QScreen>
#include <QStandardPaths>
#include <QStringList>
#include <QStyle>
#include <QTemporaryFile>
#include <QVBoxLayout>
#include <QWindow>

QString UntitledDialogFolder()
{
    return UntitledDialogFolder(QCoreApplication::applicationDirPath());
}

namespace {

// Whether Folder takes a new file, found by making one that goes at once:
// permission bits tell too little (Windows keeps a folder's rights in its
// access lists, which QFileInfo::isWritable does not read; a read-only
// mount or an ACL elsewhere).
bool FolderTakesNewFiles(const QString &Folder)
{
    QTemporaryFile probe(QDir(Folder).filePath(QStringLiteral("qirprog-XXXXXX.tmp")));
    return probe.open();
}

// Whether Folder lies in Root or is Root, as the system compares names.
bool IsInside(const QString &Folder, const QString &Root)
{
    const QString root = QDir::cleanPath(QDir::fromNativeSeparators(Root));
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(Folder));
    if (root.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity cs = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity cs = Qt::CaseSensitive;
#endif
    return folder.compare(root, cs) == 0 || folder.startsWith(root.endsWith(u'/') ? root : root + u'/', cs);
}

// An installed editor's folder: the installer's uninstaller beside the
// program, or one of the folders installers put programs in (the program
// files folders, and the per-user one in the local application data,
// which its user may write). A portable copy lives anywhere else.
bool IsInstallFolder(const QString &Folder)
{
    if (QFileInfo::exists(QDir(Folder).filePath(QStringLiteral("uninstall.exe"))))
        return true;
    QStringList roots;
    for (const char *name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"})
        roots << qEnvironmentVariable(name);
    if (const QString local = qEnvironmentVariable("LOCALAPPDATA"); !local.isEmpty())
        roots << local + QStringLiteral("/Programs");
    for (const QString &root : roots)
        if (IsInside(Folder, root))
            return true;
    return false;
}

} // namespace

QString UntitledDialogFolder(const QString &ExeFolder)
{
    const QFileInfo folder(ExeFolder);
    if (folder.isDir() && !IsInstallFolder(ExeFolder) && FolderTakesNewFiles(ExeFolder))
        return ExeFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString QtFileFilter(const QString &Filter)
{
    const QStringList parts = Filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString &desc = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the parentheses; a description that
        // already shows them is used as it stands.
        if (desc.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << desc;
        else
            filters << desc + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

QString FilterSuffix(const QString &QtFilter)
{
    const qsizetype open = QtFilter.lastIndexOf(QLatin1Char('('));
    QString first = QtFilter.mid(open + 1).section(QLatin1Char(' '), 0, 0);
    first.remove(QLatin1Char(')'));
    if (!first.startsWith(QStringLiteral("*.")))
        return QString();
    const QString suffix = first.mid(2);
    // "*.*" and "*.q?r" name no one extension.
    return suffix.contains(QLatin1Char('*')) || suffix.contains(QLatin1Char('?')) ? QString() : suffix;
}

TQtDialogs &TQtDialogs::Instance()
{
    static TQtDialogs dialogs;
    return dialogs;
}

std::unique_ptr<QMessageBox> TQtDialogs::CreateQuestionBox(QWidget *Owner, const QString &Text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Question, Str::AppTitle, Text,
                                             QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, Owner);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::Cancel);
    return box;
}

std::unique_ptr<QMessageBox> TQtDialogs::CreateChoiceBox(QWidget *Owner, const QString &Text, const QString &YesText,
                                                         const QString &NoText)
{
    auto box = CreateQuestionBox(Owner, Text);
    box->button(QMessageBox::Yes)->setText(YesText);
    box->button(QMessageBox::No)->setText(NoText);
    // Enter alone must not overwrite another program's changes.
    box->setDefaultButton(QMessageBox::Cancel);
    return box;
}

std::unique_ptr<QMessageBox> TQtDialogs::CreateMessageBox(QWidget *Owner, const QString &Text, bool IsError)
{
    return std::make_unique<QMessageBox>(IsError ? QMessageBox::Critical : QMessageBox::Warning, Str::AppTitle,
                                         Text, QMessageBox::Ok, Owner);
}

namespace {

// Runs a box of Yes, No and Cancel and tells which was clicked; closing it
// any other way is Cancel.
TAnswer AnswerOf(const std::unique_ptr<QMessageBox> &Box)
{
    Box->exec();
    if (Box->clickedButton() == Box->button(QMessageBox::Yes))
        return TAnswer::Yes;
    if (Box->clickedButton() == Box->button(QMessageBox::No))
        return TAnswer::No;
    return TAnswer::Cancel;
}

} // namespace

TAnswer TQtDialogs::Question(QWidget *Owner, const QString &Text)
{
    return AnswerOf(CreateQuestionBox(Owner, Text));
}

TAnswer TQtDialogs::Choice(QWidget *Owner, const QString &Text, const QString &YesText, const QString &NoText)
{
    return AnswerOf(CreateChoiceBox(Owner, Text, YesText, NoText));
}

void TQtDialogs::Warning(QWidget *Owner, const QString &Text)
{
    CreateMessageBox(Owner, Text, false)->exec();
}

void TQtDialogs::Error(QWidget *Owner, const QString &Text)
{
    CreateMessageBox(Owner, Text, true)->exec();
}

std::unique_ptr<QDialog> TQtDialogs::CreateChooseDialog(QWidget *Owner, const QString &Text, const QStringList &Items)
{
    auto dlg = std::make_unique<QDialog>(Owner);
    dlg->setWindowTitle(Str::AppTitle);
    auto *layout = new QVBoxLayout(dlg.get());
    auto *label = new QLabel(Text, dlg.get());
    label->setObjectName(QStringLiteral("lblChoose"));
    label->setWordWrap(true);
    auto *list = new QListWidget(dlg.get());
    list->setObjectName(QStringLiteral("lstChoose"));
    list->addItems(Items);
    list->setCurrentRow(0);
    // Each item is read whole: the list is as wide as the longest one, up
    // to most of the screen.
    const QScreen *screen = Owner ? Owner->screen() : QGuiApplication::primaryScreen();
    const int widest = screen ? screen->availableGeometry().width() * 3 / 4 : 1024;
    const int frame = 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(std::min(list->sizeHintForColumn(0) + frame, widest));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dlg.get());
    QObject::connect(buttons, &QDialogButtonBox::accepted, dlg.get(), &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dlg.get(), &QDialog::reject);
    QObject::connect(list, &QListWidget::itemDoubleClicked, dlg.get(), &QDialog::accept);
    layout->addWidget(label);
    layout->addWidget(list);
    layout->addWidget(buttons);
    return dlg;
}

std::optional<int> TQtDialogs::ChooseItem(QWidget *Owner, const QString &Text, const QStringList &Items)
{
    const std::unique_ptr<QDialog> dlg = CreateChooseDialog(Owner, Text, Items);
    if (dlg->exec() != QDialog::Accepted)
        return std::nullopt;
    const int row = dlg->findChild<QListWidget *>(QStringLiteral("lstChoose"))->currentRow();
    return row >= 0 ? std::optional<int>(row) : std::nullopt;
}

std::unique_ptr<QProgressDialog> TDialogs::CreateWaitBox(QWidget *Owner, const QString &Text)
{
    auto box = std::make_unique<QProgressDialog>(Text, Str::BtnCancel, 0, 0, Owner);
    box->setObjectName(QStringLiteral("dlgBusy"));
    box->setWindowTitle(Str::AppTitle);
    box->setWindowModality(Qt::ApplicationModal);
    box->setAutoClose(false);
    box->setAutoReset(false);
    // Shown by the wait's own timer, not by the box's.
    box->setMinimumDuration(std::numeric_limits<int>::max());
    return box;
}

namespace {

// Keeps the user's input (and a request to close) from every window but
// the wait box while a job runs: nothing may change what the job reads or
// what its result goes to, yet the windows go on painting.
class TInputBlock : public QObject {
public:
    explicit TInputBlock(QWidget *Box) : FBox(Box) { qApp->installEventFilter(this); }
    ~TInputBlock() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::Drop:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        if (Watched->isWindowType()) {
            if (Watched == static_cast<QObject *>(FBox->windowHandle()))
                return false;
        } else {
            const auto *widget = qobject_cast<QWidget *>(Watched);
            if (!widget || widget == FBox || FBox->isAncestorOf(widget))
                return false;
        }
        // An override taken is a shortcut not fired.
        if (Event->type() == QEvent::ShortcutOverride)
            Event->accept();
        else
            Event->ignore();
        return true;
    }

private:
    QWidget *FBox;
};

} // namespace

bool TDialogs::Wait(QWidget *Owner, const QString &Text, TBackgroundJob &Job)
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    const std::unique_ptr<QProgressDialog> box = CreateWaitBox(Owner, Text);
    QEventLoop loop;
    bool done = false;
    QObject::connect(&Job, &TBackgroundJob::Finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QObject::connect(box.get(), &QProgressDialog::canceled, &Job, &TBackgroundJob::Cancel);
    QTimer show;
    show.setSingleShot(true);
    QObject::connect(&show, &QTimer::timeout, box.get(), [&] {
        if (!done)
            box->show();
    });
    const TInputBlock block(box.get());
    Job.Start();
    show.start(WaitBoxDelayMs);
    loop.exec();
    return !Job.Cancelled();
}
