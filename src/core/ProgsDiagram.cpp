// SPDX-License-Identifier: GPL-2.0-or-later
// The step diagram: one row per program, one outlined cell per step showing
// the four channel symbols, coloured by the highest-numbered channel that
// moves. Recorded into the set's enhanced metafile.

#include "Progs.h"

#include "ChannelColors.h"
#include "Errors.h"
#include "Format.h"

#include <QColor>

#include <cmath>
#include <limits>

namespace {

const QString DiagramFont = QStringLiteral("Courier New");
constexpr int DiagramFontSize = 10; // points

// TColor values of the diagram.
const QColor White(255, 255, 255);
const QColor Black(0, 0, 0);

} // namespace

// Rounds to the nearest integer, with halves going to the even neighbour: 2.5 gives 2, 3.5 gives
// 4. A product that is not finite raises ERangeError.
int TProgList::MmToPoints(double Mm) const
{
    const long double v = static_cast<long double>(FPointsPerMm) * static_cast<long double>(Mm);
    if (!std::isfinite(v))
        throw ERangeError();
    long double r = std::floor(v);
    const long double frac = v - r;
    // floor leaves frac in 0..1 for negative values too, so one test serves both signs: -2.5 gives
    // r = -3 and frac = 0.5, and the odd r moves up to -2.
    if (frac > 0.5L || (frac == 0.5L && std::fmod(r, 2.0L) != 0))
        r += 1;
    // Must come before the cast, since converting an out-of-range floating value to int is
    // undefined.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        throw ERangeError();
    return int(r);
}

void TProgList::Draw(bool ToScreen) { Draw(FEMF, ToScreen); }

void TProgList::Draw(TEmfPicture &Picture, bool ToScreen) const
{
    int M = 0;
    for (const auto &prog : FItems)
        M = std::max(M, prog->StepCount());
    const int N = Count();
    const int CW = MmToPoints(4.0);
    const int RH = MmToPoints(0.75);
    // One column for the program numbers, M for the steps and a spare one at the right: a longest
    // program of 10 steps makes 12 columns. The height likewise leaves a row free above and below.
    const int W = checkedMul(CW, checkedAdd(M, 2));
    const int H = checkedMul(RH, checkedAdd(N, 2));

    // Cleared only once the sizes are known, so a range error in them leaves the previous picture
    // intact.
    Picture.Clear();
    Picture.SetSize(W, H);
    // The canvas finishes the recording when it goes, also after a failure.
    TEmfCanvas Canvas(Picture);

    Canvas.SetBrushColor(White);
    const QRect Background(0, 0, W, H);
    if (ToScreen)
        Canvas.Rectangle(Background);
    else
        Canvas.FillRect(Background);

    Canvas.SetBkModeTransparent();
    Canvas.SetFont(DiagramFont, DiagramFontSize);

    int y = RH;
    for (int k = 0; k < N; ++k) {
        const TProg *Prog = Progs(k);
        Canvas.SetFontColor(Black);
        Canvas.DrawTextCentered(Format(QStringLiteral("%d"), {qint64(k)}), QRect(0, y, CW, RH));

        for (int i = 0; i < Prog->StepCount(); ++i) {
            // Column 0 holds the program number, so step i stands in column i + 1.
            QRect Cell(checkedMul(CW, checkedAdd(i, 1)), y, CW, RH);
            Cell = InflateRect(Cell, -1);
            Canvas.Rectangle(Cell);

            const uint8_t Step = Prog->Steps(i);
            QString Text;
            // Stays black when all channels are off.
            QColor Color = Black;
            // Ascending order matters: each channel that is not off overwrites Color, so with 1
            // and 3 active the colour is that of 3.
            for (int c = 1; c <= ChannelCount; ++c) {
                const TChannelState State = ChannelState(Step, c);
                Text += ChannelSymbol(State) + u' ';
                if (State != TChannelState::Off)
                    Color = ChannelColor(State); // the deciding channel's
            }
            // The space after the last symbol would push the centred text off the middle.
            Text = Text.trimmed();
            Canvas.SetFontColor(Color);

            Cell = InflateRect(Cell, 1);
            Canvas.SetBkModeTransparent();
            Canvas.DrawTextCentered(Text, Cell);
        }
        y = checkedAdd(y, RH);
    }
    Canvas.Close();
}
