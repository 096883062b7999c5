// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once
// Exceptions raised by the core. Each carries the message the user sees,
// in the words of the run time ("Range check error", the file errors, ...).

#include <QString>
#include <stdexcept>

class EQirError : public std::runtime_error {
public:
    explicit EQirError(const QString &message);
    const QString &message() const { return FMessage; }

private:
    QString FMessage;
};

// An index or value outside its range.
class ERangeError : public EQirError {
public:
    ERangeError();
};

// Arithmetic on indices and counts that left the integer range.
class EIntOverflow : public EQirError {
public:
    EIntOverflow();
};

// An index outside an object list.
class EListError : public EQirError {
public:
    explicit EListError(int index);
};

// A user-edited format template that does not fit its argument.
class EConvertError : public EQirError {
public:
    using EQirError::EQirError;
};

// A file that could not be created, opened, written or read.
class EFileError : public EQirError {
public:
    using EQirError::EQirError;
};

// Overflow-checked arithmetic on indices and counts.
int checkedAdd(int a, int b);
int checkedSub(int a, int b);
int checkedMul(int a, int b);
