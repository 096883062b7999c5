// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Boards without boards: a QIR firmware built here against a set's header
// (qir_player.cpp, an Arduino-style sketch) and Debian's real bootloaders
// run by simavr (sim_board.c), their UART on a pseudo-terminal. Shared by
// the tests that read a board through qirtool and through the editor.

#include "Progs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace board_sim {

inline const QString Bootloaders = QStringLiteral("/usr/share/arduino/hardware/arduino/avr/bootloaders/");

// What a run printed, for a failure's report.
inline QString Run(const QString &Program, const QStringList &Args, const QString &Dir, bool &Ok)
{
    QProcess p;
    p.setWorkingDirectory(Dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(Program, Args);
    Ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return Program + u' ' + Args.join(u' ') + u'\n' + QString::fromLocal8Bit(p.readAll());
}

// The sketch built against List's header for Mcu into Dir/fw.hex; empty,
// or what went wrong.
inline QString BuildFirmware(const TProgList &List, const QString &Mcu, const QString &Dir)
{
    QFile header(QDir(Dir).filePath(QStringLiteral("qir_prog.h")));
    if (!header.open(QIODevice::WriteOnly) || header.write(List.GenSrcFileBytes()) < 0)
        return QStringLiteral("cannot write the header");
    header.close();
    bool ok = false;
    QString report = Run(QStandardPaths::findExecutable(QStringLiteral("avr-g++")),
                         {QStringLiteral("-mmcu=") + Mcu, QStringLiteral("-DF_CPU=16000000UL"), QStringLiteral("-Os"),
                          QStringLiteral("-flto"), QStringLiteral("-std=gnu++11"), QStringLiteral("-Wall"),
                          QStringLiteral("-Werror"), QStringLiteral("-I"), Dir, QStringLiteral(QIR_PLAYER_SOURCE),
                          QStringLiteral("-o"), QStringLiteral("fw.elf")},
                         Dir, ok);
    if (!ok)
        return report;
    report = Run(QStandardPaths::findExecutable(QStringLiteral("avr-objcopy")),
                 {QStringLiteral("-O"), QStringLiteral("ihex"), QStringLiteral("-R"), QStringLiteral(".eeprom"),
                  QStringLiteral("fw.elf"), QStringLiteral("fw.hex")},
                 Dir, ok);
    return ok ? QString() : report;
}

// What the simulated board's flash holds: erased bytes, the firmware from
// address 0, the bootloader in its section, each HEX file's records laid
// down in their order, as the simulator loads them (Debian's optiboot
// writes its last two bytes twice), and cut at the flash's end.
inline QByteArray ExpectedFlash(int Size, const QStringList &HexFiles)
{
    QByteArray flash(Size, char(0xFF));
    for (const QString &name : HexFiles) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        quint32 base = 0;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QByteArray record = QByteArray::fromHex(line.trimmed().mid(1));
            if (record.size() < 5)
                continue;
            const int count = uchar(record[0]), type = uchar(record[3]);
            const quint32 offset = quint32(uchar(record[1]) << 8 | uchar(record[2]));
            if (type == 2 || type == 4)
                base = quint32(uchar(record[4]) << 8 | uchar(record[5])) << (type == 2 ? 4 : 16);
            for (int k = 0; type == 0 && k < count; ++k) {
                if (base + offset + quint32(k) < quint32(Size))
                    flash[base + offset + quint32(k)] = record[4 + k];
            }
        }
    }
    return flash;
}

// One board in simavr, running until the object goes; Port() is empty
// when it did not start.
class TSimulatedBoard {
public:
    TSimulatedBoard(const QString &Mcu, const QString &Bootloader, const QString &Firmware, double Pace = 1)
    {
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        QStringList args{Mcu, Bootloader};
        if (!Firmware.isEmpty())
            args << Firmware;
        FProcess.start(QStringLiteral(SIM_BOARD_PATH), args + QStringList{QStringLiteral("--pace"), QString::number(Pace)});
        while (FProcess.waitForReadyRead(10000)) {
            FOutput += FProcess.readAllStandardOutput();
            for (const QByteArray &line : FOutput.split('\n')) {
                if (line.startsWith("PTY ")) {
                    FPort = QString::fromLocal8Bit(line.mid(4).trimmed());
                    return;
                }
            }
        }
    }
    ~TSimulatedBoard()
    {
        FProcess.terminate();
        if (!FProcess.waitForFinished(5000)) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }
    const QString &Port() const { return FPort; }
    QString Report() { return QString::fromLocal8Bit(FOutput + FProcess.readAllStandardError()); }

private:
    QProcess FProcess;
    QByteArray FOutput;
    QString FPort;
};

} // namespace board_sim
