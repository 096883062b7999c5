// SPDX-License-Identifier: GPL-2.0-or-later
// Linux and other Unix systems: the port through Qt Serial Port. Who may
// open a device is the system's rule (on Linux the dialout group): a
// refusal is told apart from a port another program holds by asking the
// system whether this user may open the device at all.

#include "SerialLink.h"

#include "BoardRead.h"
#include "BoardTexts.h"

#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>

#include <unistd.h>

struct TSerialLink::TImpl {
    QSerialPort Port;
    QString Name;

    [[noreturn]] void Gone()
    {
        throw EBoardPortLost(BoardText(TBoardText::PortGone, {Name, Port.errorString()}));
    }
};

namespace {

// The device a port name stands for, as Qt opens it.
QByteArray DevicePath(const QString &Port)
{
    return QFile::encodeName(Port.startsWith(u'/') ? Port : QStringLiteral("/dev/") + Port);
}

QString OpenRefusal(const QString &Port, const QSerialPort &Serial)
{
    const QByteArray device = DevicePath(Port);
    if (Serial.error() == QSerialPort::DeviceNotFoundError || (::access(device.constData(), F_OK) != 0 && errno == ENOENT))
        return BoardText(TBoardText::NoPort, {Port});
    if (::access(device.constData(), R_OK | W_OK) != 0 && errno == EACCES)
        return BoardText(TBoardText::PortDenied, {Port});
    // Qt's lock file, or another program's exclusive hold.
    if (Serial.error() == QSerialPort::PermissionError)
        return BoardText(TBoardText::PortBusy, {Port});
    return BoardText(TBoardText::PortError, {Port, Serial.errorString()});
}

} // namespace

std::vector<TSerialPortInfo> SerialPorts()
{
    std::vector<TSerialPortInfo> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.push_back({info.systemLocation(), info.description()});
    // The adapters a board is plugged into say what they are; the
    // machine's own serial ports, mostly unused, come after them.
    std::sort(ports.begin(), ports.end(), [](const TSerialPortInfo &a, const TSerialPortInfo &b) {
        return std::pair(a.Description.isEmpty(), a.Name) < std::pair(b.Description.isEmpty(), b.Name);
    });
    return ports;
}

TSerialLink::TSerialLink(const QString &Port, int Baud) : F(std::make_unique<TImpl>())
{
    F->Name = Port;
    QSerialPort &serial = F->Port;
    serial.setPortName(Port);
    if (!serial.open(QIODevice::ReadWrite))
        throw EBoardError(OpenRefusal(Port, serial));
    if (!serial.setBaudRate(Baud) || !serial.setDataBits(QSerialPort::Data8) || !serial.setParity(QSerialPort::NoParity)
        || !serial.setStopBits(QSerialPort::OneStop) || !serial.setFlowControl(QSerialPort::NoFlowControl))
        throw EBoardError(BoardText(TBoardText::PortError, {Port, serial.errorString()}));
}

TSerialLink::~TSerialLink() = default;

bool TSerialLink::SetResetLines(bool Asserted)
{
    const bool dtr = F->Port.setDataTerminalReady(Asserted);
    const bool rts = F->Port.setRequestToSend(Asserted);
    F->Port.clearError();
    return dtr && rts;
}

void TSerialLink::Write(const QByteArray &Bytes)
{
    QSerialPort &serial = F->Port;
    if (serial.write(Bytes) != Bytes.size())
        F->Gone();
    while (serial.bytesToWrite() > 0) {
        if (!serial.waitForBytesWritten(2000))
            F->Gone();
    }
}

QByteArray TSerialLink::Read(qsizetype Max, int Ms)
{
    QSerialPort &serial = F->Port;
    if (serial.bytesAvailable() == 0 && !serial.waitForReadyRead(Ms)) {
        if (serial.error() != QSerialPort::NoError && serial.error() != QSerialPort::TimeoutError)
            F->Gone();
        serial.clearError();
        return QByteArray();
    }
    return serial.read(Max);
}

void TSerialLink::DropInput()
{
    F->Port.clear(QSerialPort::Input);
    F->Port.readAll();
}
