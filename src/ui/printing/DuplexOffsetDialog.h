#pragma once

#include <QDialog>

#include <functional>

class QDoubleSpinBox;
class QRadioButton;
enum class DuplexEdge;
struct KeptDuplex;

// The objectNames of the duplex position dialog and its controls.
namespace DuplexOffsetControls {
inline constexpr char Form[] = "DuplexPos";
inline constexpr char LongEdge[] = "EdgeLong";            // 長辺で綴じる
inline constexpr char ShortEdge[] = "EdgeShort";          // 短辺で綴じる
inline constexpr char Across[] = "BackDx";                // the pair's figure across, mm
inline constexpr char Down[] = "BackDy";                  // the pair's figure down, mm
inline constexpr char PrintSheet[] = "PrintDuplexSheet";  // 両面調整シート印刷
inline constexpr char Set[] = "SetDuplex";                // 設定
inline constexpr char Cancel[] = "CancelDuplex";
}  // namespace DuplexOffsetControls

// The dialog "DuplexPos": the user chooses the edge the sheet turns over, prints the duplex
// calibration sheet for it, holds the sheet to a light and enters the figures of the marks that
// line up across and down (-2 ... +2 mm in steps of 0.5; a kept value beyond them, from an
// edited file, shows as it is within the kept range). "設定" keeps the edge and the pair as the
// back offset; "ｷｬﾝｾﾙ" and the close box keep what was kept. Each showing starts from the kept
// values.
class DuplexOffsetDialog : public QDialog {
    Q_OBJECT
public:
    DuplexOffsetDialog(KeptDuplex& kept, std::function<void(DuplexEdge)> printCalibrationSheet,
                       QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void accept() override;
    DuplexEdge chosenEdge() const;

    KeptDuplex& m_kept;
    std::function<void(DuplexEdge)> m_printCalibrationSheet;
    QRadioButton* m_long;
    QRadioButton* m_short;
    QDoubleSpinBox* m_across;
    QDoubleSpinBox* m_down;
};
