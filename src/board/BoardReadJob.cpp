// SPDX-License-Identifier: GPL-2.0-or-later
#include "BoardReadJob.h"

#include "BoardTexts.h"

#include <new>

TBoardReadJob::TBoardReadJob(const TBoardRequest &Request, QObject *Parent) : QThread(Parent), FRequest(Request) {}

TBoardReadJob::~TBoardReadJob()
{
    Cancel();
    wait();
}

void TBoardReadJob::run()
{
    // Nothing may leave a thread's run: every end is kept for the window.
    try {
        FFlash = ReadBoardFlash(FRequest, FWatch);
    } catch (const TBoardCancelled &) {
        FCancelled = true;
    } catch (const EQirError &e) {
        FError = e.message();
    } catch (const std::bad_alloc &) {
        FError = BoardText(TBoardText::OutOfMemory);
    } catch (const std::exception &e) {
        FError = QString::fromLocal8Bit(e.what());
    }
}
