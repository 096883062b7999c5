#include "Ansi.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <stdexcept>

namespace {
constexpr const char *CodePage = "windows-1251";
}

QByteArray ToAnsi(const QString &text)
{
    QStringEncoder encoder(CodePage);
    if (!encoder.isValid())
        throw std::runtime_error("windows-1251 codec is not available");
    QByteArray bytes = encoder.encode(text);
    // The codec writes 0x1A, a control character, for what the code page
    // lacks; a visible "?" is the substitute people expect in a text file.
    if (bytes.contains('\x1A')) {
        const QList<uint> points = text.toUcs4();
        if (bytes.size() == points.size())
            for (qsizetype i = 0; i < bytes.size(); ++i)
                if (bytes[i] == '\x1A' && points[i] != 0x1A)
                    bytes[i] = '?';
    }
    return bytes;
}

QString FromAnsi(const QByteArray &bytes)
{
    QStringDecoder decoder(CodePage);
    if (!decoder.isValid())
        throw std::runtime_error("windows-1251 codec is not available");
    return decoder.decode(bytes);
}
