#include "Ansi.h"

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
    // Characters the code page lacks come out as the substitute character.
    return encoder.encode(text);
}

QString FromAnsi(const QByteArray &bytes)
{
    QStringDecoder decoder(CodePage);
    if (!decoder.isValid())
        throw std::runtime_error("windows-1251 codec is not available");
    return decoder.decode(bytes);
}
