// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Firmwares as owners of a QIR device hold them, built here: sketches on
// Debian's Arduino core (arduino-core-avr) with the IDE's flags (-Os, LTO,
// function and data sections, --gc-sections), two translation units and
// other program-memory tables, for the Uno (atmega328p) and the Mega
// (atmega2560); plain C players by avr-gcc. The core is compiled once per
// board and test program. Every firmware comes in each form an owner has:
// the ELF, the ELF stripped, Intel HEX, a raw image, HEX with the board's
// bootloader as the IDE exports it, and the whole flash read back from a
// board (erased bytes 0xFF, the bootloader at the top).

#include "FirmwareHarness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <memory>

namespace owner_firmwares {

inline const QString Arduino = QStringLiteral("/usr/share/arduino/hardware/arduino/avr");

struct TBoard {
    const char *Name;
    QString Mcu;
    QString Variant;
    QString Bootloader; // under bootloaders/
    qint64 FlashSize;
    int PageSize; // what a bootloader writes at a time
};

inline const TBoard Uno{"Uno", QStringLiteral("atmega328p"), QStringLiteral("standard"),
                        QStringLiteral("optiboot/optiboot_atmega328.hex"), 0x8000, 128};
inline const TBoard Mega{"Mega", QStringLiteral("atmega2560"), QStringLiteral("mega"),
                         QStringLiteral("stk500v2/stk500boot_v2_mega2560.hex"), 0x40000, 256};

inline QStringList BoardFlags(const TBoard &Board)
{
    return {"-g", "-Os", "-w", "-ffunction-sections", "-fdata-sections", "-flto", "-mmcu=" + Board.Mcu,
            "-DF_CPU=16000000L", "-DARDUINO=10819", "-DARDUINO_ARCH_AVR", "-I", Arduino + "/cores/arduino",
            "-I", Arduino + "/variants/" + Board.Variant};
}

// avr-g++ 5 lacks C++11's DECIMAL_DIG in <float.h>, which WString.cpp uses.
inline const QStringList CxxFlags = {"-std=gnu++11", "-fpermissive", "-fno-exceptions", "-fno-threadsafe-statics",
                                     "-DDECIMAL_DIG=__DECIMAL_DIG__"};

inline bool WriteText(const QString &Name, const QByteArray &Bytes)
{
    QFile f(Name);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size() && f.flush();
}

// The Arduino core, compiled once per board into an archive.
class TCores {
public:
    // The archive for Board; empty, with Why, when it could not be built.
    QString Archive(const TBoard &Board, QString &Why)
    {
        auto it = FArchives.find(Board.Mcu);
        if (it != FArchives.end())
            return it->second;
        const QString dir = FDir.path() + u'/' + Board.Mcu;
        QDir().mkpath(dir);
        const QDir core(Arduino + QStringLiteral("/cores/arduino"));
        QStringList objects;
        for (const QString &source : core.entryList({"*.c", "*.cpp", "*.S"}, QDir::Files, QDir::Name)) {
            const QString object = dir + u'/' + source + QStringLiteral(".o");
            QStringList args = BoardFlags(Board);
            QString compiler = QStringLiteral("avr-gcc");
            if (source.endsWith(u".cpp")) {
                compiler = QStringLiteral("avr-g++");
                args += CxxFlags;
            } else if (source.endsWith(u".c")) {
                args += QStringList{"-std=gnu11", "-fno-fat-lto-objects"};
            } else {
                args += QStringList{"-x", "assembler-with-cpp"};
            }
            const TRun cc = run(tool(compiler.toLatin1()), args + QStringList{"-c", core.filePath(source), "-o", object}, dir);
            if (!cc.Ok) {
                Why = cc.Report;
                return QString();
            }
            objects << object;
        }
        const QString archive = dir + QStringLiteral("/core.a");
        const TRun ar = run(tool("avr-gcc-ar"), QStringList{"rcs", archive} + objects, dir);
        if (!ar.Ok) {
            Why = ar.Report;
            return QString();
        }
        return FArchives[Board.Mcu] = archive;
    }

    static TCores &Instance()
    {
        static TCores cores;
        return cores;
    }

private:
    QTemporaryDir FDir;
    std::map<QString, QString> FArchives;
};

// Files (name -> contents) written to Dir and built for Board as the IDE
// builds a sketch: each .cpp and .c with the core's flags, linked with LTO
// and --gc-sections against the core. Dir/fw.elf; false with Why.
inline bool BuildSketch(const TBoard &Board, const std::map<QString, QByteArray> &Files, const QString &Dir, QString &Why,
                        const QStringList &Defines = {})
{
    const QString core = TCores::Instance().Archive(Board, Why);
    if (core.isEmpty())
        return false;
    QStringList objects;
    for (const auto &[name, text] : Files) {
        if (!WriteText(Dir + u'/' + name, text)) {
            Why = QStringLiteral("cannot write ") + name;
            return false;
        }
    }
    for (const auto &[name, text] : Files) {
        const bool cxx = name.endsWith(u".cpp");
        if (!cxx && !name.endsWith(u".c"))
            continue;
        QStringList args = BoardFlags(Board) + (cxx ? CxxFlags : QStringList{"-std=gnu11"}) + Defines;
        args += QStringList{"-I", Dir, "-c", name, "-o", name + QStringLiteral(".o")};
        const TRun cc = run(tool(cxx ? "avr-g++" : "avr-gcc"), args, Dir);
        if (!cc.Ok) {
            Why = cc.Report;
            return false;
        }
        objects << name + QStringLiteral(".o");
    }
    const TRun ld = run(tool("avr-gcc"),
                        QStringList{"-w", "-Os", "-g", "-flto", "-fuse-linker-plugin", "-Wl,--gc-sections", "-mmcu=" + Board.Mcu,
                                    "-o", "fw.elf"}
                            + objects + QStringList{core, "-lm"},
                        Dir);
    Why = ld.Report;
    return ld.Ok;
}

// Plain C files built by avr-gcc with Flags: Dir/fw.elf.
inline bool BuildPlainC(const TBoard &Board, const std::map<QString, QByteArray> &Files, const QStringList &Flags,
                        const QString &Dir, QString &Why)
{
    QStringList sources;
    for (const auto &[name, text] : Files) {
        if (!WriteText(Dir + u'/' + name, text)) {
            Why = QStringLiteral("cannot write ") + name;
            return false;
        }
        if (name.endsWith(u".c"))
            sources << name;
    }
    const TRun cc = run(tool("avr-gcc"),
                        QStringList{"-mmcu=" + Board.Mcu, "-DF_CPU=16000000UL", "-Os", "-std=c99", "-I", Dir} + Flags + sources
                            + QStringList{"-o", "fw.elf"},
                        Dir);
    Why = cc.Report;
    return cc.Ok;
}

struct TForm {
    QString Name;
    QString File;
};

// The whole flash as a board gives it back: erased bytes (0xFF) but for
// what the HEX file puts there, cut to the flash's size.
inline QByteArray FlashOf(const TBoard &Board, const QString &Hex, const QString &Dir, QString &Why)
{
    const TRun bin = run(tool("avr-objcopy"), {"-I", "ihex", "-O", "binary", "--gap-fill", "0xff", Hex, "flash.tmp"}, Dir);
    QFile written(Dir + QStringLiteral("/flash.tmp"));
    if (!bin.Ok || !written.open(QIODevice::ReadOnly)) {
        Why = bin.Report;
        return QByteArray();
    }
    QByteArray flash = written.readAll().left(Board.FlashSize);
    flash.append(QByteArray(Board.FlashSize - flash.size(), '\xFF'));
    return flash;
}

// Every form of Dir/fw.elf an owner may hold.
inline std::vector<TForm> Forms(const TBoard &Board, const QString &Dir, QString &Why)
{
    const QList<QStringList> makers = {
        {"avr-strip", "-o", "stripped.elf", "fw.elf"},
        {"avr-objcopy", "-O", "ihex", "-R", ".eeprom", "fw.elf", "fw.hex"},
        {"avr-objcopy", "-O", "binary", "-R", ".eeprom", "fw.elf", "fw.bin"},
    };
    for (const QStringList &m : makers) {
        const TRun r = run(tool(m[0].toLatin1()), m.mid(1), Dir);
        if (!r.Ok) {
            Why = r.Report;
            return {};
        }
    }
    // As the IDE exports a sketch with its bootloader: the sketch's records
    // without their end, then the bootloader's file.
    QFile hex(Dir + QStringLiteral("/fw.hex")), boot(Arduino + QStringLiteral("/bootloaders/") + Board.Bootloader);
    if (!hex.open(QIODevice::ReadOnly) || !boot.open(QIODevice::ReadOnly)) {
        Why = QStringLiteral("cannot read the HEX files");
        return {};
    }
    QByteArray joined = hex.readAll();
    joined.replace(":00000001FF\r\n", "").replace(":00000001FF\n", "");
    if (!WriteText(Dir + QStringLiteral("/boot.hex"), joined + boot.readAll()))
        return {};
    const QByteArray flash = FlashOf(Board, QStringLiteral("boot.hex"), Dir, Why);
    if (flash.isEmpty() || !WriteText(Dir + QStringLiteral("/dump.bin"), flash))
        return {};
    return {{"ELF", "fw.elf"},        {"stripped ELF", "stripped.elf"},
            {"HEX", "fw.hex"},        {"raw", "fw.bin"},
            {"HEX with bootloader", "boot.hex"}, {"flash dump", "dump.bin"}};
}

} // namespace owner_firmwares
