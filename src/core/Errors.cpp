// SPDX-License-Identifier: GPL-2.0-or-later
#include "Errors.h"

#include "Format.h"
#include "Strings.h"

// Gives each exception one message in two forms, UTF-8 for what() and a QString for message(), and
// makes index arithmetic throw EIntOverflow where the result does not fit an int.
EQirError::EQirError(const QString &message)
    : std::runtime_error(message.toStdString()), FMessage(message)
{
}

ERangeError::ERangeError() : EQirError(Str::RangeCheckError) {}

EIntOverflow::EIntOverflow() : EQirError(Str::IntOverflowError) {}

EListError::EListError(int index) : EQirError(Format(Str::ListIndexError, {index})) {}

int checkedAdd(int a, int b)
{
    // Signed overflow is undefined in C++, so the builtin tests for it: 2147483647 + 1 throws.
    int r;
    if (__builtin_add_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

int checkedSub(int a, int b)
{
    int r;
    if (__builtin_sub_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}

int checkedMul(int a, int b)
{
    int r;
    if (__builtin_mul_overflow(a, b, &r))
        throw EIntOverflow();
    return r;
}
