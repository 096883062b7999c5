// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// printf-style formatting of templates with the run time's rules:
// %[index:][-][width][.prec]type with types d, u, x (integers) and s (text),
// "%%" for a percent sign. Arguments are checked against what the template
// asks for, so a user-edited template can never read past what it was given:
// a missing argument or one of the wrong kind raises EConvertError.

#include <QString>
#include <algorithm>
#include <initializer_list>
#include <variant>
#include <vector>

using FormatArg = std::variant<qint64, QString>;

QString Format(const QString &templ, const std::vector<FormatArg> &args);
QString Format(const QString &templ, std::initializer_list<FormatArg> args);
