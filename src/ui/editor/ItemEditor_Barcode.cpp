#include "ui/editor/ItemEditor.h"

#include "document/BarcodeText.h"
#include "output/BarcodeDrawing.h"
#include "ui/AppState.h"
#include "ui/widgets/PictureBox.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

void ItemEditor::makeJANCode() { makeBarcode(KindJANCode); }

void ItemEditor::makeCode128() { makeBarcode(KindCode128); }

// The working item becomes a barcode of `kind` at its place: a text item's or QR code's text
// becomes what the bars carry and its colour theirs; a picture's path is no text and is cleared.
// A barcode of the same kind keeps its module width; any other item starts at the kind's
// default (JAN: 100 %).
void ItemEditor::makeBarcode(int kind) {
    if (m_state.DialogBusy) return;
    BeginEditorBusy();
    CardItem& work = m_state.WorkItem;
    const bool sameKind = work.Kind.value() == kind;
    if (work.isPicture() || work.isBackground()) {
        work.Text.clear();
        work.Color = Cell::integer(0);
        m_text->setText(work.Text);
    }
    work.Kind = Cell::integer(static_cast<std::int16_t>(kind));
    for (int column : {1, 4, 5, 6, 7, 10}) work.number(column) = Cell::integer(0);
    if (!sameKind) work.Width() = Cell::integer(0);
    work.FontName = m_state.Document.ItemDefaults.FontName;
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
    m_text->setFocus();
}

namespace {

// The module width a drag of `dx` mm across the box gives `item`: a JAN code's rounded to a
// whole percent of 0.33 mm, a Code 128's to a hundredth of a millimetre, both within what the
// kind may be printed at.
double draggedModule(const CardItem& item, double dx) {
    const double module = std::fabs(dx) / BarcodeModules(item);
    if (item.isJANCode()) {
        const int percent =
            std::clamp(JANPercent(module), static_cast<int>(kJANSmallestScale * 100),
                       static_cast<int>(kJANLargestScale * 100));
        return JANModuleForPercent(percent);
    }
    return std::clamp(std::round(module * 100) / 100, kCode128NarrowestModuleMm,
                      kCode128WidestModuleMm);
}

CardItem withModule(const CardItem& item, double module) {
    CardItem sized = item;
    sized.Width() = Cell::single(static_cast<float>(module));
    return sized;
}

}  // namespace

// While the left button is held, the outline of the box the barcode would have with the module
// width the horizontal distance from its corner gives; drawn in invert mode, so that drawing it
// again takes it away.
void ItemEditor::sizeBarcode(Qt::MouseButtons buttons, QPointF drag) {
    if (!(buttons & Qt::LeftButton) || drag.x() == 0) return;
    const CardItem& work = m_state.WorkItem;
    const double x = work.X.value();
    const double y = work.Y.value();
    const QSizeF box = BarcodeBoxSize(withModule(work, draggedModule(work, drag.x())));
    const DrawingSurface::LineMode mode = m_canvas.lineMode();
    m_canvas.setLineMode(DrawingSurface::LineMode::Invert);
    if (!m_barcodeOutline.isEmpty())
        m_canvas.drawRect(x, y, x + m_barcodeOutline.width(), y + m_barcodeOutline.height(), 0);
    m_canvas.drawRect(x, y, x + box.width(), y + box.height(), 0);
    m_barcodeOutline = box;
    m_canvas.setLineMode(mode);
    m_picture->refresh();
}

// The release point gives the module width as the drag did; a release on the pixel of the press
// (a plain click) keeps it.
void ItemEditor::takeBarcodeSize(QPointF drag) {
    if (!isVisible()) return;
    BeginEditorBusy();
    CardItem& work = m_state.WorkItem;
    if (drag.x() != 0)
        work.Width() = Cell::single(static_cast<float>(draggedModule(work, drag.x())));
    m_barcodeOutline = QSizeF();
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
}
