#pragma once

#include "drawing/ImageSurface.h"

#include <QDialog>

#include <cstdint>

class PictureBox;
class QLabel;
class QScrollBar;
struct CardItem;

// The objectNames of the spacing dialog and its controls.
namespace SpacingDialogControls {
inline constexpr char Form[] = "MojKan";
inline constexpr char Sample[] = "Picture1";  // the item's text set with the spacing
inline constexpr char Spacing[] = "Label1";   // the spacing in mm
inline constexpr char Scroll[] = "HScroll1";  // the spacing in tenths of a mm
inline constexpr char Cancel[] = "Command1";
inline constexpr char Store[] = "Command2";  // 決定
}  // namespace SpacingDialogControls

// The dialog "MojKan": the user picks the character spacing of a text item, 0 to 20 mm in steps
// of 0.1 mm, and sees the item's text set with it at its real size. "決定" stores the spacing in
// the item; "ｷｬﾝｾﾙ" and the close box leave it as it was. Every way out sets `keepWorkItem`,
// so that the item editor, activated again, keeps the item with the changes made so far.
//
// Each showing starts from the item's current spacing. A stored spacing the slider cannot show
// (below 0 or above 20 mm) is shown at the nearest end and stays stored until "決定".
class SpacingDialog : public QDialog {
    Q_OBJECT
public:
    SpacingDialog(CardItem& workItem, bool& keepWorkItem, QWidget* parent = nullptr);

    // The slider position for a stored spacing in mm: tenths of a millimetre, halves to the
    // even neighbour, held to 0 ... 200.
    static int sliderValue(double spacingMm);
    // The label for a slider position: "文字間隔：" + the spacing in mm, shortest form ("0",
    // "0.2", "12.5") + "mm".
    static QString labelText(int tenths);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void drawPreview();
    void accept() override;
    void done(int result) override;

    CardItem& m_workItem;
    bool& m_keepWorkItem;
    PictureBox* m_picture;
    QLabel* m_label;
    QScrollBar* m_scroll;
    ImageSurface m_surface;  // draws the preview at the screen's 96 dpi
};
