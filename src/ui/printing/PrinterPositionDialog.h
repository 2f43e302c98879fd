#pragma once

#include <QDialog>

#include <functional>

class QDoubleSpinBox;
class QLabel;
class QScrollBar;
struct PrinterOffset;
struct SheetLayout;

// The objectNames of the printer position dialog and its controls.
namespace PrinterPositionControls {
inline constexpr char Form[] = "PrinterPos";
inline constexpr char AcrossDistance[] = "Label1";  // Px: point P from the paper's left edge
inline constexpr char DownDistance[] = "Label2";    // Py: point P from the paper's top edge
inline constexpr char AcrossScroll[] = "HScroll1";
inline constexpr char DownScroll[] = "HScroll2";
inline constexpr char AcrossScale[] = "Scale1";
inline constexpr char DownScale[] = "Scale2";
inline constexpr char AcrossScaleCaption[] = "ScaleLabel1";
inline constexpr char DownScaleCaption[] = "ScaleLabel2";
inline constexpr char Set[] = "Command1";  // 設定
inline constexpr char Cancel[] = "Command2";
inline constexpr char PrintSheet[] = "Command3";  // 位置合わせシート印刷
}  // namespace PrinterPositionControls

// The dialog "PrinterPos": the user enters, in half millimetres, how far the calibration
// sheet's point P lies from the paper's left and top edges. "設定" turns the distances into the
// printer offset (100 mm minus each distance); "ｷｬﾝｾﾙ" and the close box keep the offset.
// Each showing sets both sliders from the offset, so a cancelled change is undone.
//
// Beside each slider a scale control ("Scale1" across, "Scale2" down) holds the printer's scale
// correction in percent, in steps of 0.1 within kLeastScale ... kGreatestScale; "設定" takes
// it into the offset's ScaleX and ScaleY with the distances.
class PrinterPositionDialog : public QDialog {
    Q_OBJECT
public:
    PrinterPositionDialog(PrinterOffset& offset, const SheetLayout& sheet,
                          std::function<void()> printCalibrationSheet, QWidget* parent = nullptr);

    static constexpr double kLeastScale = 90;
    static constexpr double kGreatestScale = 110;

    // The label text for a slider position: "Px=" + v / 2 + " mm".
    static QString labelText(const char* prefix, int halfMillimetres);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadFromOffset();
    void accept() override;

    PrinterOffset& m_offset;
    const SheetLayout& m_sheet;
    std::function<void()> m_printCalibrationSheet;
    QLabel* m_label1;
    QLabel* m_label2;
    QScrollBar* m_scroll1;
    QScrollBar* m_scroll2;
    QDoubleSpinBox* m_scale1;
    QDoubleSpinBox* m_scale2;
};
