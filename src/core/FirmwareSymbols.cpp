// SPDX-License-Identifier: GPL-2.0-or-later
// The symbols gatherer. With an ELF file's symbols the arrays are objects
// whose addresses and sizes the toolchain wrote down. The generator's
// names (progLength, progSteps) are found under any dress a compiler puts
// on them: C++ mangling of a static or of a name in a namespace, LTO's
// ".lto_priv.N" and other suffixes. Renamed arrays (the declarations are
// settings) are found as pairs of objects whose sizes and contents fit: N
// lengths of 1 to 99, and an object of their sum. Objects are indexed by
// size, so that pairing them takes time by their number, not its square.

#include "FirmwareEvidence.h"

#include <algorithm>
#include <unordered_map>

namespace firmware {

namespace {

// Partners tried for one lengths object: the nearest of its size.
constexpr int NearestPartners = 4;
constexpr size_t MaxNamed = 16;

// <source-name> ::= <length> <identifier>, at Pos; Pos moves past it.
std::optional<QByteArrayView> SourceNameAt(QByteArrayView Name, qsizetype &Pos)
{
    qsizetype length = 0, p = Pos;
    while (p < Name.size() && Name[p] >= '0' && Name[p] <= '9' && length < 100000)
        length = length * 10 + (Name[p++] - '0');
    if (p == Pos || length == 0 || length > Name.size() - p)
        return std::nullopt;
    Pos = p + length;
    return Name.sliced(p, length);
}

// The last name of a nested name N [qualifiers] name... E at Pos.
std::optional<QByteArrayView> NestedName(QByteArrayView Name, qsizetype &Pos)
{
    while (Pos < Name.size() && (Name[Pos] == 'K' || Name[Pos] == 'V' || Name[Pos] == 'r'))
        ++Pos;
    std::optional<QByteArrayView> last;
    while (Pos < Name.size() && Name[Pos] != 'E') {
        if (Name[Pos] == 'L')
            ++Pos;
        last = SourceNameAt(Name, Pos);
        if (!last)
            return std::nullopt;
    }
    if (Pos >= Name.size())
        return std::nullopt;
    ++Pos;
    return last;
}

} // namespace

QByteArrayView SourceName(QByteArrayView Symbol)
{
    // Suffixes the compiler adds after a dot: ".lto_priv.0", ".constprop.1",
    // the number of a function's static in C.
    const qsizetype dot = Symbol.indexOf('.');
    const QByteArrayView name = dot > 0 ? Symbol.first(dot) : Symbol;
    if (!name.startsWith("_Z"))
        return name;
    qsizetype pos = 2;
    std::optional<QByteArrayView> found;
    if (pos < name.size() && name[pos] == 'Z') {
        // A function's static: Z <function> E <name>; the name is the last part.
        const qsizetype e = name.lastIndexOf('E');
        if (e < 0)
            return name;
        pos = e + 1;
        found = SourceNameAt(name, pos);
    } else {
        if (pos < name.size() && name[pos] == 'L')
            ++pos;
        if (pos < name.size() && name[pos] == 'N') {
            ++pos;
            found = NestedName(name, pos);
        } else {
            found = SourceNameAt(name, pos);
        }
    }
    // Anything after the name (a function's parameters, templates) is no array's.
    if (!found || pos != name.size())
        return name;
    return *found;
}

void GatherSymbols(const TFlashImage &Image, TFirmwareFacts &Facts, TReadingPool &Pool)
{
    const std::vector<TFlashSymbol> &symbols = Image.Symbols;
    // Objects whose bytes the flash holds, each (address, size) once.
    std::vector<size_t> objects;
    for (size_t k = 0; k < symbols.size(); ++k) {
        const TFlashSymbol &s = symbols[k];
        if (!objects.empty() && symbols[objects.back()].Address == s.Address && symbols[objects.back()].Size == s.Size) {
            // The same object under another name: keep the generator's name.
            if (SourceName(Image.Name(s)) == "progLength" || SourceName(Image.Name(s)) == "progSteps")
                objects.back() = k;
            continue;
        }
        if (s.Size <= MaxSteps && Image.BytesAt(s.Address, s.Size))
            objects.push_back(k);
    }
    for (const size_t k : objects) {
        const QByteArrayView name = SourceName(Image.Name(symbols[k]));
        if (name == "progLength" && Facts.NamedLengths.size() < MaxNamed)
            Facts.NamedLengths.push_back(k);
        else if (name == "progSteps" && Facts.NamedSteps.size() < MaxNamed)
            Facts.NamedSteps.push_back(k);
    }

    // Objects by size, each list in address order.
    std::unordered_map<quint64, std::vector<size_t>> bySize;
    for (const size_t k : objects)
        bySize[symbols[k].Size].push_back(k);

    const auto lengthsSum = [&](const TFlashSymbol &L) -> std::optional<quint64> {
        if (L.Size < 1 || L.Size > quint64(MaxCount))
            return std::nullopt;
        const std::optional<QByteArrayView> bytes = Image.BytesAt(L.Address, L.Size);
        if (!bytes)
            return std::nullopt;
        quint64 sum = 0;
        for (const char b : *bytes) {
            if (!IsLength(uchar(b)))
                return std::nullopt;
            sum += uchar(b);
        }
        return sum;
    };
    const auto offer = [&](const TFlashSymbol &L, const TFlashSymbol &T) {
        const bool apart = L.Address + L.Size <= T.Address || T.Address + T.Size <= L.Address;
        if (apart)
            Pool.Add({L.Address, int(L.Size), T.Address, int(T.Size)});
    };

    for (const size_t l : Facts.NamedLengths)
        for (const size_t t : Facts.NamedSteps)
            if (lengthsSum(symbols[l]) == symbols[t].Size)
                offer(symbols[l], symbols[t]);

    for (size_t n = 0; n < objects.size(); ++n) {
        if ((n & 0xFFF) == 0)
            Facts.CheckCancel();
        const TFlashSymbol &L = symbols[objects[n]];
        const std::optional<quint64> sum = lengthsSum(L);
        if (!sum)
            continue;
        const auto it = bySize.find(*sum);
        if (it == bySize.end())
            continue;
        // The objects of that size nearest to the lengths, on either side.
        const std::vector<size_t> &same = it->second;
        const auto at = std::lower_bound(same.begin(), same.end(), L.Address,
                                         [&](size_t k, quint64 a) { return symbols[k].Address < a; });
        const qsizetype mid = at - same.begin();
        for (qsizetype j = std::max<qsizetype>(0, mid - NearestPartners);
             j < std::min<qsizetype>(qsizetype(same.size()), mid + NearestPartners); ++j)
            offer(L, symbols[same[size_t(j)]]);
    }
}

} // namespace firmware
