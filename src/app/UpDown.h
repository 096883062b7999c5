#pragma once
// A one-line edit box with its up-down spinner attached. Any text may be
// typed; the position follows the text when the text is a whole number in
// range, and otherwise keeps the last valid position, which the box shows
// again once editing ends. The arrows and the Up and Down keys step
// without wrapping around.

#include <QSpinBox>

class TUpDown : public QSpinBox {
    Q_OBJECT

public:
    explicit TUpDown(QWidget *parent = nullptr);

    // The position after taking in what was typed.
    int Position();
    void SetPosition(int Value) { setValue(Value); }

    // The arrows and keys step from the last valid position, whatever was typed since.
    void stepBy(int Steps) override;

protected:
    QValidator::State validate(QString &input, int &pos) const override;
};
