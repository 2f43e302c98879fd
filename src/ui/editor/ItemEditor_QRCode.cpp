#include "ui/editor/ItemEditor.h"

#include "output/QRCodeDrawing.h"
#include "ui/AppState.h"
#include "ui/widgets/PictureBox.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

// The working item becomes a QR code at its place: a text item's characters become its content
// and its colour the colour of the modules; a picture's path is no content and is cleared. A
// QR code keeps its side; any other item gets the default side.
void ItemEditor::makeQRCode() {
    if (m_state.DialogBusy) return;
    BeginEditorBusy();
    CardItem& work = m_state.WorkItem;
    const bool wasQRCode = work.isQRCode();
    if (work.isPicture() || work.isBackground()) {
        work.Text.clear();
        work.Color = Cell::integer(0);
        m_text->setText(work.Text);
    }
    work.Kind = Cell::integer(KindQRCode);
    work.FontSize = Cell::integer(0);
    work.FontBold = Cell::integer(0);
    work.FontItalic = Cell::integer(0);
    work.FontUnderline = Cell::integer(0);
    work.FontStrikethru = Cell::integer(0);
    if (!wasQRCode) work.Width() = Cell::integer(static_cast<std::int16_t>(kQRCodeDefaultSide));
    work.Height = Cell::integer(0);
    work.FontName = m_state.Document.ItemDefaults.FontName;
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
    m_text->setFocus();
}

// While the left button is held, the outline of the square from the corner (X, Y) whose side is
// the larger of the two distances `drag` to the mouse, in mm; drawn in invert mode, so that
// drawing it again takes it away.
void ItemEditor::sizeQRCode(Qt::MouseButtons buttons, QPointF drag) {
    if (!(buttons & Qt::LeftButton)) return;
    const CardItem& work = m_state.WorkItem;
    const double x = work.X.value();
    const double y = work.Y.value();
    const double side = std::max(std::fabs(drag.x()), std::fabs(drag.y()));
    if (side == 0) return;
    const DrawingSurface::LineMode mode = m_canvas.lineMode();
    m_canvas.setLineMode(DrawingSurface::LineMode::Invert);
    if (m_qrOutlineSide > 0) m_canvas.drawRect(x, y, x + m_qrOutlineSide, y + m_qrOutlineSide, 0);
    m_canvas.drawRect(x, y, x + side, y + side, 0);
    m_qrOutlineSide = side;
    m_canvas.setLineMode(mode);
    m_picture->refresh();
}

// The release point gives the side as the drag did; a release on the pixel of the press (a plain
// click) keeps the side.
void ItemEditor::takeQRCodeSize(QPointF drag) {
    if (!isVisible()) return;
    BeginEditorBusy();
    CardItem& work = m_state.WorkItem;
    const double side = std::max(std::fabs(drag.x()), std::fabs(drag.y()));
    if (side > 0) work.Width() = Cell::single(static_cast<float>(side));
    m_qrOutlineSide = 0;
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
}
