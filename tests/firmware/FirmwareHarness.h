// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// The generated header against its real consumers, shared by the tests that
// make the header in different ways: qir_dump.c compiled against
// DIR/qir_prog.h by a host compiler and run, or by avr-gcc for the
// atmega328p and run in simavr; each prints both arrays, which must be the model.

#include "Progs.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

inline const QString DumpSource = QStringLiteral(QIR_SOURCE_DIR "/tests/firmware/qir_dump.c");

// ---------------------------------------------------------------- the values

struct TDump {
    qint64 MaxProg = 0;
    qint64 MinProg = 0;
    QByteArray Lengths;
    QByteArray Steps;
};

inline TDump expected(const TProgList &list)
{
    TDump d;
    d.MaxProg = list.Count() - 1;
    d.MinProg = 0;
    for (int k = 0; k < list.Count(); ++k) {
        const TProg *p = list.Progs(k);
        d.Lengths.append(char(p->StepCount()));
        for (uint8_t b : p->StepBytes())
            d.Steps.append(char(b));
    }
    return d;
}

inline char *toString(const TDump &d)
{
    return QTest::toString(QStringLiteral("MAX_PROG %1, MIN_PROG %2, progLength %3, progSteps %4")
                               .arg(d.MaxProg)
                               .arg(d.MinProg)
                               .arg(QString::fromLatin1(d.Lengths.toHex(' ')),
                                    QString::fromLatin1(d.Steps.toHex(' '))));
}

inline bool operator==(const TDump &a, const TDump &b)
{
    return a.MaxProg == b.MaxProg && a.MinProg == b.MinProg && a.Lengths == b.Lengths && a.Steps == b.Steps;
}

// Parses the records of qir_dump.c out of whatever the consumer printed
// around them (simavr wraps UART lines in colour codes and shows the line
// feed as '.'). Fails unless every record is there and consistent.
inline bool parseDump(const QByteArray &output, TDump &d, QString &why)
{
    QString text = QString::fromLatin1(output);
    text.remove(QRegularExpression(QStringLiteral("\x1B\\[[0-9;]*[A-Za-z]")));
    static const QRegularExpression record(QStringLiteral("@([A-Z]{2}):(-?[0-9A-F]*);"));
    qint64 lengthCount = -1, stepCount = -1;
    bool haveMax = false, haveMin = false, ended = false;
    for (auto it = record.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString tag = m.captured(1), value = m.captured(2);
        if (ended) {
            why = QStringLiteral("record after the end: ") + m.captured(0);
            return false;
        }
        if (tag == u"MX") {
            d.MaxProg = value.toLongLong(&haveMax);
        } else if (tag == u"MN") {
            d.MinProg = value.toLongLong(&haveMin);
        } else if (tag == u"LN") {
            lengthCount = value.toLongLong();
        } else if (tag == u"SN") {
            stepCount = value.toLongLong();
        } else if (tag == u"LB") {
            d.Lengths += QByteArray::fromHex(value.toLatin1());
        } else if (tag == u"SB") {
            d.Steps += QByteArray::fromHex(value.toLatin1());
        } else if (tag == u"EN") {
            ended = true;
        }
    }
    if (!ended || !haveMax || !haveMin || lengthCount < 0 || stepCount < 0) {
        why = QStringLiteral("incomplete output:\n") + text;
        return false;
    }
    if (d.Lengths.size() != lengthCount || d.Steps.size() != stepCount) {
        why = QStringLiteral("byte records disagree with the sizes:\n") + text;
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the tools

inline QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

struct TRun {
    bool Ok = false;
    QByteArray Output; // stdout and stderr together
    QString Report;
};

inline TRun run(const QString &program, const QStringList &args, const QString &dir, int timeoutMs = 120000)
{
    TRun r;
    QProcess p;
    p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted()) {
        r.Report = program + QStringLiteral(": could not start");
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.Output = p.readAll();
        r.Report = program + QStringLiteral(": timed out\n") + QString::fromLocal8Bit(r.Output);
        return r;
    }
    r.Output = p.readAll();
    r.Ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    r.Report = program + u' ' + args.join(u' ') + QStringLiteral(": exit ") + QString::number(p.exitCode())
               + u'\n' + QString::fromLocal8Bit(r.Output);
    return r;
}

inline const QStringList Warnings = {QStringLiteral("-Wall"), QStringLiteral("-Wextra"), QStringLiteral("-Werror")};

// Missing tools are a broken set-up, not a reason to pass.
inline void checkTools()
{
    for (const char *name : {"gcc", "g++", "avr-gcc", "avr-objdump", "simavr"})
        QVERIFY2(!tool(name).isEmpty(),
                 qPrintable(QStringLiteral("not found: %1 (scripts/deps.sh test installs it)").arg(QLatin1String(name))));
    QVERIFY2(QFile::exists(DumpSource), qPrintable(DumpSource));
}

// The header in Dir, built by a host compiler into a program whose output is the model.
inline void checkHost(const TProgList &list, const QString &Dir, const QString &compiler, const QStringList &flags)
{
    const QDir dir(Dir);
    const TRun cc = run(tool(compiler.toLatin1()),
                        flags + Warnings + QStringList{"-I", Dir, DumpSource, "-o", "dump"}, Dir);
    QVERIFY2(cc.Ok, qPrintable(cc.Report));
    const TRun dump = run(dir.filePath(QStringLiteral("dump")), {}, Dir);
    QVERIFY2(dump.Ok, qPrintable(dump.Report));

    TDump got;
    QString why;
    QVERIFY2(parseDump(dump.Output, got, why), qPrintable(why));
    QCOMPARE(got, expected(list));
}

// The header in Dir, built by avr-gcc into a firmware that keeps both arrays
// in flash and prints the model in simavr.
inline void checkAvr(const TProgList &list, const QString &Dir)
{
    const TRun cc = run(tool("avr-gcc"),
                        QStringList{"-mmcu=atmega328p", "-Os", "-std=c99"} + Warnings
                            + QStringList{"-I", Dir, DumpSource, "-o", "firmware.elf"},
                        Dir);
    QVERIFY2(cc.Ok, qPrintable(cc.Report));

    // Both arrays live in flash (.text, below the RAM window at
    // 0x800000) and nothing is copied to RAM at start-up.
    const TRun objdump = run(tool("avr-objdump"), {"-h", "-t", "firmware.elf"}, Dir);
    QVERIFY2(objdump.Ok, qPrintable(objdump.Report));
    const QString table = QString::fromLatin1(objdump.Output);
    const TDump want = expected(list);
    for (const auto &[symbol, size] : {std::pair{"progLength", want.Lengths.size()},
                                       std::pair{"progSteps", want.Steps.size()}}) {
        const QRegularExpression re(QStringLiteral("^([0-9a-f]{8}) .* (\\S+)\\s+([0-9a-f]{8}) %1$")
                                        .arg(QLatin1String(symbol)),
                                    QRegularExpression::MultilineOption);
        const auto m = re.match(table);
        QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("no symbol %1 in\n%2").arg(QLatin1String(symbol), table)));
        QCOMPARE(m.captured(2), QStringLiteral(".text"));
        QVERIFY(m.captured(1).toUInt(nullptr, 16) < 0x800000u);
        QCOMPARE(m.captured(3).toLongLong(nullptr, 16), qint64(size));
    }
    const auto data = QRegularExpression(QStringLiteral("^\\s*\\d+ \\.data\\s+([0-9a-f]{8}) "),
                                         QRegularExpression::MultilineOption)
                          .match(table);
    QVERIFY2(data.hasMatch(), qPrintable(table));
    QCOMPARE(data.captured(1).toUInt(nullptr, 16), 0u);

    // The simulator ends by itself when the firmware sleeps with
    // interrupts off; its UART lines come out on stderr.
    const TRun sim = run(tool("simavr"), {"-m", "atmega328p", "-f", "16000000", "firmware.elf"}, Dir, 60000);
    QVERIFY2(sim.Ok, qPrintable(sim.Report));
    TDump got;
    QString why;
    QVERIFY2(parseDump(sim.Output, got, why), qPrintable(why));
    QCOMPARE(got, want);
}

