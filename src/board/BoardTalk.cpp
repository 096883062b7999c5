// SPDX-License-Identifier: GPL-2.0-or-later
#include "BoardTalk.h"

#include "SerialLink.h"
#include "BoardTexts.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {

// Cancel is looked at least this often.
constexpr int SliceMs = 100;

} // namespace

// The cast matters where char is signed: 0x95 would otherwise widen to a negative int and print as
// 0xFFFFFF95.
QString ByteText(char Byte) { return QString::asprintf("0x%02X", uchar(Byte)); }

// Link and Watch are kept by reference and must outlive the talk.
TBoardTalk::TBoardTalk(TSerialLink &Link, const QString &Port, int Baud, TBoardWatch &Watch)
    : FLink(Link), FPort(Port), FBaud(Baud), FWatch(Watch)
{
}

// TBoardCancelled is no EBoardError, so the retries in ReadBoardFlash do not catch it and a cancel
// ends the read at once.
void TBoardTalk::CheckCancelled() const
{
    if (FWatch.Cancelled())
        throw TBoardCancelled();
}

void TBoardTalk::Send(const QByteArray &Bytes)
{
    CheckCancelled();
    FLink.Write(Bytes);
}

QByteArray TBoardTalk::Gather(int Ms, const std::function<bool(const QByteArray &)> &Done)
{
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    // Done is asked before each read, so bytes past the ones it needed may be in the result.
    // Running out of time is no failure here.
    for (qint64 left = Ms; left > 0 && !Done(got); left = Ms - clock.elapsed()) {
        CheckCancelled();
        got += FLink.Read(4096, int(std::min<qint64>(left, SliceMs)));
    }
    return got;
}

// Asks the link only for what is still missing, so later bytes stay for the next call. For 128
// bytes at 115200 baud the limit is 1000 + 2560000 / 115200 = 1022 ms.
QByteArray TBoardTalk::Receive(qsizetype Count)
{
    // Ten bits a byte on the line, twice over, and a second for the board
    // to begin.
    const qint64 ms = 1000 + qint64(Count) * 20000 / std::max(FBaud, 1);
    QByteArray got;
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = ms; got.size() < Count && left > 0; left = ms - clock.elapsed()) {
        CheckCancelled();
        got += FLink.Read(Count - got.size(), int(std::min<qint64>(left, SliceMs)));
    }
    // Tested before the short reply, since an empty one is short as well.
    if (got.isEmpty())
        throw EBoardError(BoardText(TBoardText::Stopped, {FPort}));
    if (got.size() < Count)
        throw EBoardError(BoardText(TBoardText::CutReply, {FPort, qint64(got.size()), qint64(Count)}));
    return got;
}

void TBoardTalk::Pause(int Ms)
{
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = Ms; left > 0; left = Ms - clock.elapsed()) {
        CheckCancelled();
        // Sleeps in slices to notice a cancel: 250 ms goes as about 100, 100 and 50.
        QThread::msleep(ulong(std::min<qint64>(left, SliceMs)));
    }
}

void TBoardTalk::DropInput() { FLink.DropInput(); }

bool TBoardTalk::PulseReset()
{
    // The board resets on the falling edge its capacitor passes on from
    // the lines being raised; the bootloader is listening soon after.
    if (!FLink.SetResetLines(false))
        return false;
    Pause(250);
    if (!FLink.SetResetLines(true))
        return false;
    Pause(50);
    return true;
}

void TBoardTalk::BadReply(const QString &What) const { throw EBoardError(BoardText(TBoardText::BadReply, {FPort, What})); }

void TBoardTalk::Refused(const QString &Command) const { throw EBoardError(BoardText(TBoardText::Refused, {FPort, Command})); }

// Names the speed in use, which a request may have set in place of the kind's own.
void TBoardTalk::NoAnswer(const QString &Kind) const
{
    throw EBoardError(BoardText(TBoardText::NoAnswer, {FPort, Kind, qint64(FBaud)}));
}
