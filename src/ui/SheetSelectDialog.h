#pragma once

#include <QDialog>

#include <cstdint>

class Prompter;
class QButtonGroup;

// The dialog "SeetSelect": one option button per sheet type. A click on a type's button
// chooses it and hides the dialog; "ｷｬﾝｾﾙ" and the close box hide it with the type unchanged.
// Each showing marks the button of the current type, which is not taken as a choice.
class SheetSelectDialog : public QDialog {
    Q_OBJECT
public:
    SheetSelectDialog(std::int16_t& sheetType, Prompter& prompter, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void markCurrent();
    void choose(int option);

    std::int16_t& m_sheetType;
    Prompter& m_prompter;
    QButtonGroup* m_group;
};
