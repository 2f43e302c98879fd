#pragma once

#include "output/PrintShopPdf.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;

// The objectNames of the print-shop dialog and its controls.
namespace PrintShopDialogControls {
inline constexpr const char* kDialog = "PrintShopDialog";
inline constexpr const char* kTrimWidth = "txtTrimWidth";
inline constexpr const char* kTrimHeight = "txtTrimHeight";
inline constexpr const char* kMarks = "chkMarks";
inline constexpr const char* kNearTrim = "lstNearTrim";
inline constexpr const char* kButtons = "cmdPrintShop";
}  // namespace PrintShopDialogControls

// "入稿用PDF出力": the finished size (the card's size to begin with), whether trim marks are
// added, and the list of the items that come closer than 3 mm to the trim, which the user accepts
// by going on with "このまま出力...". The dialog only chooses; the caller writes the file.
class PrintShopDialog : public QDialog {
public:
    // `nearTrim(width, height)` lists the items too close to a trim of that size in mm, as
    // lines for the list.
    PrintShopDialog(double trimWidth, double trimHeight,
                    std::function<QStringList(double, double)> nearTrim, QWidget* parent = nullptr);

    // The page chosen, once the dialog was accepted.
    PrintShopPage page() const;

private:
    void refreshList();

    std::function<QStringList(double, double)> m_nearTrim;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QCheckBox* m_marks = nullptr;
    QLabel* m_listCaption = nullptr;
    QListWidget* m_list = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};
