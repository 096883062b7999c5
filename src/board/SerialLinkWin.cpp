// SPDX-License-Identifier: GPL-2.0-or-later
// Windows: the communications API. A port is a device file (\\.\COM3)
// that one program holds at a time; its speed and framing are a DCB; a
// read waits at most the time asked for and returns as soon as anything
// is there (COMMTIMEOUTS); the modem lines go by EscapeCommFunction. The
// ports are listed from the Setup API's "Ports" class, with the name the
// driver gives each, and from the registry's SERIALCOMM list, which also
// holds ports without a device of their own.

#include "SerialLink.h"

#include "BoardRead.h"
#include "BoardTexts.h"

#include <QStringList>

#include <algorithm>
#include <string>

#include <windows.h>
// after windows.h, which they need
#include <initguid.h>
#include <devguid.h>
#include <setupapi.h>

struct TSerialLink::TImpl {
    HANDLE Handle = INVALID_HANDLE_VALUE;
    QString Name;

    [[noreturn]] void Gone(DWORD Error) const
    {
        throw EBoardPortLost(BoardText(TBoardText::PortGone, {Name, qt_error_string(int(Error))}));
    }
};

namespace {

// "\\.\COM12": ports past COM9 are reached only by the device's path,
// and the others by it too.
std::wstring DevicePath(const QString &Port)
{
    return (Port.startsWith(QStringLiteral("\\\\")) ? Port : QStringLiteral("\\\\.\\") + Port).toStdWString();
}

QString RegistryText(HKEY Key, const wchar_t *Value)
{
    wchar_t text[256] = {};
    DWORD size = sizeof text - sizeof(wchar_t), type = 0;
    if (RegQueryValueExW(Key, Value, nullptr, &type, reinterpret_cast<BYTE *>(text), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        return QString();
    return QString::fromWCharArray(text);
}

// The ports of the "Ports" class that are there now, with their drivers' names.
void PortsOfDevices(std::vector<TSerialPortInfo> &Ports)
{
    const HDEVINFO set = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD k = 0; SetupDiEnumDeviceInfo(set, k, &device); ++k) {
        const HKEY key = SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        const QString name = RegistryText(key, L"PortName");
        RegCloseKey(key);
        // Printer ports share the class.
        if (!name.startsWith(QStringLiteral("COM"), Qt::CaseInsensitive))
            continue;
        wchar_t text[256] = {};
        DWORD type = 0;
        const bool described = SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_DEVICEDESC, &type,
                                                                  reinterpret_cast<BYTE *>(text),
                                                                  sizeof text - sizeof(wchar_t), nullptr);
        Ports.push_back({name, described ? QString::fromWCharArray(text) : QString()});
    }
    SetupDiDestroyDeviceInfoList(set);
}

// The ports the system's serial drivers have made, described or not.
void PortsOfRegistry(std::vector<TSerialPortInfo> &Ports)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (DWORD k = 0;; ++k) {
        wchar_t value[256] = {};
        wchar_t data[256] = {};
        DWORD valueSize = 255, dataSize = sizeof data - sizeof(wchar_t), type = 0;
        if (RegEnumValueW(key, k, value, &valueSize, nullptr, &type, reinterpret_cast<BYTE *>(data), &dataSize)
            != ERROR_SUCCESS)
            break;
        const QString name = QString::fromWCharArray(data);
        if (type == REG_SZ && std::none_of(Ports.begin(), Ports.end(), [&](const TSerialPortInfo &p) {
                return p.Name.compare(name, Qt::CaseInsensitive) == 0;
            }))
            Ports.push_back({name, QString()});
    }
    RegCloseKey(key);
}

// COM2 before COM10.
int PortNumber(const QString &Name) { return Name.mid(3).toInt(); }

} // namespace

std::vector<TSerialPortInfo> SerialPorts()
{
    std::vector<TSerialPortInfo> ports;
    PortsOfDevices(ports);
    PortsOfRegistry(ports);
    std::sort(ports.begin(), ports.end(), [](const TSerialPortInfo &a, const TSerialPortInfo &b) {
        return std::pair(PortNumber(a.Name), a.Name) < std::pair(PortNumber(b.Name), b.Name);
    });
    return ports;
}

TSerialLink::TSerialLink(const QString &Port, int Baud) : F(std::make_unique<TImpl>())
{
    F->Name = Port;
    F->Handle = CreateFileW(DevicePath(Port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (F->Handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            throw EBoardError(BoardText(TBoardText::NoPort, {Port}));
        // One program holds a port at a time.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            throw EBoardError(BoardText(TBoardText::PortBusy, {Port}));
        default:
            throw EBoardError(BoardText(TBoardText::PortError, {Port, qt_error_string(int(error))}));
        }
    }
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    const bool read = GetCommState(F->Handle, &dcb);
    dcb.BaudRate = DWORD(Baud);
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    dcb.fAbortOnError = FALSE;
    // Writes that a board does not take within two seconds fail.
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutConstant = 2000;
    if (!read || !SetCommState(F->Handle, &dcb) || !SetCommTimeouts(F->Handle, &timeouts)) {
        const DWORD error = GetLastError();
        CloseHandle(F->Handle);
        throw EBoardError(BoardText(TBoardText::PortError, {Port, qt_error_string(int(error))}));
    }
    PurgeComm(F->Handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
}

TSerialLink::~TSerialLink()
{
    if (F->Handle != INVALID_HANDLE_VALUE)
        CloseHandle(F->Handle);
}

bool TSerialLink::SetResetLines(bool Asserted)
{
    const bool dtr = EscapeCommFunction(F->Handle, Asserted ? SETDTR : CLRDTR);
    const bool rts = EscapeCommFunction(F->Handle, Asserted ? SETRTS : CLRRTS);
    return dtr && rts;
}

void TSerialLink::Write(const QByteArray &Bytes)
{
    DWORD written = 0;
    if (!WriteFile(F->Handle, Bytes.constData(), DWORD(Bytes.size()), &written, nullptr))
        F->Gone(GetLastError());
    if (written != DWORD(Bytes.size()))
        F->Gone(ERROR_WRITE_FAULT);
}

QByteArray TSerialLink::Read(qsizetype Max, int Ms)
{
    // The first byte is waited for at most Ms; what is there then comes
    // at once.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    timeouts.ReadTotalTimeoutMultiplier = MAXDWORD;
    timeouts.ReadTotalTimeoutConstant = DWORD(std::max(1, Ms));
    timeouts.WriteTotalTimeoutConstant = 2000;
    if (!SetCommTimeouts(F->Handle, &timeouts))
        F->Gone(GetLastError());
    QByteArray bytes(Max, '\0');
    DWORD got = 0;
    if (!ReadFile(F->Handle, bytes.data(), DWORD(Max), &got, nullptr))
        F->Gone(GetLastError());
    bytes.truncate(qsizetype(got));
    return bytes;
}

void TSerialLink::DropInput() { PurgeComm(F->Handle, PURGE_RXCLEAR); }
