// SPDX-License-Identifier: GPL-2.0-or-later
#include "UfrmAbout.h"

#include "DialogFrame.h"
#include "Format.h"
#include "MakerContacts.h"
#include "Strings.h"
#include "SystemMemory.h"
#include "ui_UfrmAbout.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QUrl>

namespace {

// Builds a small fixed-size window whose band, texts and separators are painted at fixed pixel
// positions, while the two links and the OK button are real child widgets. The constructor fills
// the links from its copy of the contacts and installs the dialog as their event filter. That
// filter underlines a link under the mouse and opens it on a click. Empty addresses drop out
// twice, as a hidden label and as an unpainted caption.
constexpr int ClientWidth = 372;
constexpr int ClientHeight = 206;
constexpr int BandHeight = 56;
constexpr int LowerSeparatorTop = 160;
const QColor BandLeftColor(255, 255, 0);
const QColor BandRightColor(0, 204, 0);

// Text with its top-left corner at (X, Y), in the painter's font.
void TextOut(QPainter &Canvas, int X, int Y, const QString &Text)
{
    // drawText places the baseline at the given point, so the ascent is added to make Y the top of
    // the text.
    Canvas.drawText(QPoint(X, Y + Canvas.fontMetrics().ascent()), Text);
}

// A line in the shadow colour over one in the light colour.
void EtchedLine(QPainter &Canvas, const QPalette &Palette, int Y, int Width)
{
    Canvas.fillRect(QRect(0, Y, Width, 1), Palette.color(QPalette::Dark));
    Canvas.fillRect(QRect(0, Y + 1, Width, 1), Palette.color(QPalette::Light));
}

} // namespace

TMakerContacts BuiltInContacts()
{
    return {QString::fromUtf8(MakerEmail), QString::fromUtf8(MakerWeb)};
}

TfrmAbout::TfrmAbout(const TMakerContacts &Contacts, QWidget *Owner)
    : QDialog(Owner), ui(std::make_unique<Ui::TfrmAbout>()), FContacts(Contacts)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DesignFont(QStringLiteral("MS Sans Serif"), 8));
    // Painting uses absolute coordinates, so the window must not be resized.
    setFixedSize(ClientWidth, ClientHeight);

    const struct {
        QLabel *Label;
        const QString &Address;
    } links[] = {{ui->lblMail, FContacts.Mail}, {ui->lblInternet, FContacts.Internet}};
    for (const auto &link : links) {
        QPalette palette = link.Label->palette();
        // Only the text colour changes, taken from the palette's own link colour so that it
        // follows the system theme.
        palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
        link.Label->setPalette(palette);
        link.Label->setText(link.Address);
        // Must follow setText: the label's rectangle is also the area in which eventFilter accepts
        // a click.
        link.Label->adjustSize();
        link.Label->setVisible(!link.Address.isEmpty());
        link.Label->installEventFilter(this);
    }
    ui->btnOk->setText(Str::AboutOk);
    // The OK button is also the cancel button: Esc closes with OK as well.
    connect(ui->btnOk, &QPushButton::clicked, this, &QDialog::accept);
    ui->btnOk->setFocus();

    FormCreate();
    // On a 1920 x 1080 screen at the origin the centres are (959, 539) and (185, 102), so the
    // window goes to (774, 437).
    if (QScreen *screen = this->screen())
        move(screen->geometry().center() - rect().center());
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::FormCreate()
{
    setWindowTitle(Format(Str::AboutCaptionFormat, {QApplication::applicationName()}));
}

QString TfrmAbout::MemoryText(quint64 TotalBytes)
{
    // Grouped by three also where the locale itself would not group (C).
    QLocale locale;
    // Clearing this option turns grouping on; the other number options stay as the locale has
    // them.
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    // Whole kilobytes, any remainder dropped: 17179869184 bytes give 16777216, shown as 16,777,216
    // with a comma as separator.
    return Format(Str::AboutMemory, {locale.toString(TotalBytes / 1024)});
}

void TfrmAbout::paintEvent(QPaintEvent *)
{
    FormPaint();
}

void TfrmAbout::FormPaint()
{
    QPainter canvas(this);
    canvas.setFont(font());
    canvas.setPen(palette().color(QPalette::WindowText));
    const int width = this->width();

    QLinearGradient band(0, 0, width, 0);
    band.setColorAt(0, BandLeftColor);
    band.setColorAt(1, BandRightColor);
    canvas.fillRect(QRect(0, 0, width, BandHeight), band);
    // The band fills rows 0 to 55, and the etched line takes rows 56 and 57 directly below it.
    EtchedLine(canvas, palette(), BandHeight, width);

    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize, nullptr, this);
    QApplication::windowIcon().paint(&canvas, QRect(12, 12, iconSize, iconSize));

    QFont bold = font();
    bold.setBold(true);
    canvas.setFont(bold);
    TextOut(canvas, 56, 12, QApplication::applicationName());
    canvas.setFont(font());
    TextOut(canvas, 56, 28, Str::AboutVersion);
    TextOut(canvas, 56, 76, Str::AboutRights);
    // The caption is painted, not a widget, so it needs its own test to vanish together with the
    // hidden link.
    if (!FContacts.Mail.isEmpty())
        TextOut(canvas, 188, 76, Str::AboutMailLabel);
    if (!FContacts.Internet.isEmpty())
        TextOut(canvas, 188, 96, Str::AboutInternetLabel);
    // The memory size is queried again at each repaint; nothing is cached.
    TextOut(canvas, 56, 132, MemoryText(TotalPhysicalMemory()));
    EtchedLine(canvas, palette(), LowerSeparatorTop, width);
}

bool TfrmAbout::eventFilter(QObject *Watched, QEvent *Event)
{
    // The cast gives null for a watched object that is no label, and null matches neither link.
    auto *label = qobject_cast<QLabel *>(Watched);
    if (label == ui->lblMail || label == ui->lblInternet) {
        switch (Event->type()) {
        case QEvent::Enter:
            LinkMouseEnter(label);
            break;
        case QEvent::Leave:
            LinkMouseLeave(label);
            break;
        case QEvent::MouseButtonRelease: {
            // A click: released over the label it was pressed on.
            const auto *mouse = static_cast<QMouseEvent *>(Event);
            // Qt sends the release to the label that took the press, even when the pointer has
            // left it, so the position has to be tested.
            if (mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
                if (label == ui->lblMail)
                    lblMailClick();
                else
                    lblInternetClick();
            }
            break;
        }
        default:
            break;
        }
    }
    // The event is passed on even after a link was handled, so the label still gets its normal
    // processing.
    return QDialog::eventFilter(Watched, Event);
}

void TfrmAbout::LinkMouseEnter(QLabel *Sender)
{
    QFont f = Sender->font();
    f.setUnderline(true);
    Sender->setFont(f);
}

void TfrmAbout::LinkMouseLeave(QLabel *Sender)
{
    QFont f = Sender->font();
    f.setUnderline(false);
    Sender->setFont(f);
}

// The desktop opens the links; what it makes of them is not checked.
void TfrmAbout::lblMailClick()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + ui->lblMail->text()));
}

void TfrmAbout::lblInternetClick()
{
    // An address typed without a scheme still becomes a usable URL, which a plain QUrl would treat
    // as a relative path.
    QDesktopServices::openUrl(QUrl::fromUserInput(ui->lblInternet->text()));
}

void ShowAbout()
{
    TfrmAbout form;
    // exec returns only when the box is closed, so the local form outlives its use.
    form.exec();
}
