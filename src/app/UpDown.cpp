#include "UpDown.h"

#include <QLineEdit>

TUpDown::TUpDown(QWidget *parent) : QSpinBox(parent)
{
    // The text becomes the position only when editing ends, so that the
    // digits on the way to an out-of-range number ("3", "30" of "300") are
    // never taken for it.
    setKeyboardTracking(false);
    setWrapping(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
}

int TUpDown::Position()
{
    interpretText();
    return value();
}

QValidator::State TUpDown::validate(QString &input, int &pos) const
{
    // Nothing typed is refused; what is not a valid number is simply not
    // taken as the position.
    const QValidator::State state = QSpinBox::validate(input, pos);
    return state == QValidator::Invalid ? QValidator::Intermediate : state;
}

void TUpDown::stepBy(int Steps)
{
    // Text that is no position gives way to the last valid one first, which
    // the box would otherwise only bring back instead of stepping.
    QString text = lineEdit()->text();
    int pos = 0;
    if (validate(text, pos) != QValidator::Acceptable)
        lineEdit()->setText(textFromValue(value()));
    QSpinBox::stepBy(Steps);
}
