// SPDX-License-Identifier: GPL-2.0-or-later
#include "Format.h"

#include "Errors.h"
#include "Strings.h"

namespace {

[[noreturn]] void raise(const QString &message, const QString &templ)
{
    // The message quotes at most the first 31 characters of the template.
    throw EConvertError(QString(message).replace(QLatin1String("%s"), templ.left(31)));
}

// Reads a run of digits; -1 when there is none. Touches no argument.
int readDigits(const QString &t, qsizetype &i)
{
    int n = -1;
    while (i < t.size() && t[i].unicode() >= u'0' && t[i].unicode() <= u'9') {
        n = (n < 0 ? 0 : n) * 10 + (t[i].unicode() - '0');
        if (n > (1 << 20))
            raise(Str::FormatInvalid, t);
        ++i;
    }
    return n;
}

// Reads a run of digits or a "*" that takes its value from the arguments.
// Returns -1 when there is none.
int readNumber(const QString &t, qsizetype &i, const std::vector<FormatArg> &args, size_t &next)
{
    if (i < t.size() && t[i] == u'*') {
        ++i;
        if (next >= args.size())
            raise(Str::FormatNoArgument, t);
        const auto *v = std::get_if<qint64>(&args[next++]);
        if (!v)
            raise(Str::FormatInvalid, t);
        return int(std::clamp<qint64>(*v, 0, 1 << 20));
    }
    return readDigits(t, i);
}

QString integerText(qint64 v, QChar type, int prec)
{
    bool negative = false;
    QString digits;
    switch (type.toLower().unicode()) {
    case 'd':
        negative = v < 0;
        digits = QString::number(negative ? -static_cast<quint64>(v) : static_cast<quint64>(v));
        break;
    case 'u':
        digits = QString::number(static_cast<quint32>(v));
        break;
    default: // 'x'
        digits = QString::number(static_cast<quint64>(v) & 0xFFFFFFFFu, 16).toUpper();
        break;
    }
    if (prec > digits.size())
        digits.prepend(QString(prec - digits.size(), u'0'));
    return negative ? u'-' + digits : digits;
}

} // namespace

QString Format(const QString &t, const std::vector<FormatArg> &args)
{
    QString out;
    size_t next = 0;
    qsizetype i = 0;
    while (i < t.size()) {
        const QChar c = t[i++];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i >= t.size())
            raise(Str::FormatInvalid, t);
        if (t[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        // An explicit index "n:" or "*:" selects the argument and continues
        // from it. The look-ahead reads no argument unless the ":" is there,
        // so that "%*d" still takes its width from the first one.
        qsizetype probe = i;
        const bool starIndex = probe + 1 < t.size() && t[probe] == u'*' && t[probe + 1] == u':';
        const int n = starIndex ? 0 : readDigits(t, probe);
        if (starIndex) {
            next = size_t(readNumber(t, i, args, next));
            ++i;
        } else if (n >= 0 && probe < t.size() && t[probe] == u':') {
            next = size_t(n);
            i = probe + 1;
        }
        bool left = false;
        if (i < t.size() && t[i] == u'-') {
            left = true;
            ++i;
        }
        const int width = readNumber(t, i, args, next);
        int prec = -1;
        if (i < t.size() && t[i] == u'.') {
            ++i;
            prec = qMax(0, readNumber(t, i, args, next));
        }
        if (i >= t.size())
            raise(Str::FormatInvalid, t);
        const QChar type = t[i++];
        const char16_t k = type.toLower().unicode();
        if (k != u'd' && k != u'u' && k != u'x' && k != u's' && k != u'e' && k != u'f'
            && k != u'g' && k != u'n' && k != u'm' && k != u'p')
            raise(Str::FormatInvalid, t);
        if (next >= args.size())
            raise(Str::FormatNoArgument, t);
        const FormatArg &arg = args[next++];
        QString text;
        if (k == u's') {
            const auto *s = std::get_if<QString>(&arg);
            if (!s)
                raise(Str::FormatInvalid, t);
            text = prec >= 0 ? s->left(prec) : *s;
        } else if (k == u'd' || k == u'u' || k == u'x') {
            const auto *v = std::get_if<qint64>(&arg);
            if (!v)
                raise(Str::FormatInvalid, t);
            text = integerText(*v, type, prec);
        } else {
            // Floating-point, money and pointer conversions get no argument of theirs here.
            raise(Str::FormatInvalid, t);
        }
        if (width > text.size())
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

QString Format(const QString &templ, std::initializer_list<FormatArg> args)
{
    return Format(templ, std::vector<FormatArg>(args));
}
