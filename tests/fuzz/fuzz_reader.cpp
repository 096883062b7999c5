// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz entry: the input bytes as a .qir file through the real reader, then
// the checks that every accepted or rejected file must pass.

#include "Progs.h"
#include "Tool.h"

#include <QDate>

#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The input lives in a memory file that the reader opens by name, like any
// file the user picks, without touching the disk.
struct TMemFile {
    int Fd = memfd_create("qir", 0);
    QString Name = QStringLiteral("/proc/self/fd/") + QString::number(Fd);
};

void Check(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

QByteArray HeaderBytes(const TProgList &List)
{
    return QByteArray(reinterpret_cast<const char *>(&List.ProgSetHeader()), sizeof(TProgSetHeader));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static const TMemFile File;
    if (File.Fd < 0 || ftruncate(File.Fd, 0) != 0
        || (Size > 0 && pwrite(File.Fd, Data, Size, 0) != ssize_t(Size)))
        std::abort();
    const QByteArray input(reinterpret_cast<const char *>(Data), qsizetype(Size));

    TProgList list;
    list.NewDocument(QDate(2000, 1, 1));
    const QByteArray before = HeaderBytes(list);
    int warnings = 0;
    const bool accepted = list.LoadFromFile(File.Name, [&](const QString &Message) {
        ++warnings;
        Check(!Message.isEmpty());
    });

    if (!accepted) {
        // A rejected file leaves the document as it was.
        Check(warnings == 1);
        Check(list.Count() == 1 && list.Progs(0)->StepCount() == 8);
        Check(HeaderBytes(list) == before);
        Check(list.FileName().isEmpty());
        return 0;
    }

    Check(warnings == 0);
    Check(list.FileName() == File.Name);
    Check(input.size() >= 256 && HeaderBytes(list) == input.left(256));
    Check(list.Count() == list.ProgSetHeader().ProgCount);
    Check(list.ProgSetHeader().Comment().size() <= TProgSetHeader::CommentMax);
    qsizetype pos = 256;
    for (int k = 0; k < list.Count(); ++k) {
        const TProg *prog = list.Progs(k);
        Check(pos + 33 + prog->StepCount() <= input.size());
        Check(prog->StepCount() == uint8_t(input.at(pos)));
        Check(prog->Hint() == input.mid(pos + 4, std::min<int>(uint8_t(input.at(pos + 3)), TProgList::HintMax)));
        const auto &steps = prog->StepBytes();
        Check(steps.empty() || std::memcmp(steps.data(), input.constData() + pos + 32, steps.size()) == 0);
        pos += 33 + prog->StepCount();
        Check(input.at(pos - 1) == '\x0D');
    }

    // The dump keeps every field and step on a line of its own, whatever
    // bytes the names and the comment hold.
    const QString dump = DumpText(list);
    qsizetype lines = 9;
    for (int k = 0; k < list.Count(); ++k)
        lines += 3 + list.Progs(k)->StepCount();
    Check(dump.count(u'\n') == lines && dump.endsWith(u'\n'));

    // Whatever was accepted, the generator handles, and both ways agree.
    QStringList items;
    list.GenSrc(items);
    Check(list.GenSrcFileBytes() == HeaderFileBytes(items));
    return 0;
}
