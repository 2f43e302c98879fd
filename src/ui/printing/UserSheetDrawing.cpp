/*
 * Draws one sheet description as a scaled picture of the paper with its cards. setSheet() keeps a
 * copy and asks for a repaint; paintEvent() maps millimetres onto the widget, then lays down the
 * paper, the cards with their marks, and the paper's edge. The dialog passes sheets on before it
 * checks them, so impossible values have to be coped with here.
 */
#include "ui/printing/UserSheetDrawing.h"

#include <QPainter>

#include <algorithm>

namespace {

// Far more cards than a paper holds are not drawn one by one.
constexpr int kMostCardsDrawn = 400;

}  // namespace

UserSheetDrawing::UserSheetDrawing(QWidget* parent) : QWidget(parent) {
    setMinimumSize(sizeHint());
}

void UserSheetDrawing::setSheet(const UserSheet& sheet) {
    m_sheet = sheet;
    update();
}

void UserSheetDrawing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    const UserSheet& s = m_sheet;
    const QSizeF paper = UserSheet::paperMillimetres(s.PaperSize);
    // One scale for both directions, so that the drawing has the paper's proportions.
    const double scale = std::min((width() - 8) / paper.width(), (height() - 8) / paper.height());
    // At 240 x 330 pixels an A4 sheet gets min(232 / 210, 322 / 297) = 1.084 pixels per
    // millimetre, with 4 pixels left above and below. The shift is in pixels and so comes before
    // the scaling; from then on coordinates are millimetres.
    p.translate((width() - paper.width() * scale) / 2, (height() - paper.height() * scale) / 2);
    p.scale(scale, scale);

    QPen outline(Qt::darkGray);
    // A cosmetic pen keeps its width in pixels; otherwise it would be scaled as millimetres.
    outline.setCosmetic(true);
    p.setPen(outline);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(QPointF(0, 0), paper));

    // Such a sheet shows as blank paper. 20 x 20 cards are still drawn, 21 x 20 are not.
    if (s.CardWidth <= 0 || s.CardHeight <= 0 || s.Columns <= 0 || s.Rows <= 0 ||
        s.Columns * s.Rows > kMostCardsDrawn)
        return;
    // The pitch matters only with a second card in that direction. A pitch equal to the card's
    // size lets cards touch, which is no overlap; a smaller one turns them all red.
    const bool overlapsX = s.Columns > 1 && s.PitchX < s.CardWidth;
    const bool overlapsY = s.Rows > 1 && s.PitchY < s.CardHeight;
    const QRectF paperRect(QPointF(0, 0), paper);
    for (int row = 0; row < s.Rows; ++row) {
        for (int col = 0; col < s.Columns; ++col) {
            const QRectF card(s.MarginLeft + col * s.PitchX, s.MarginTop + row * s.PitchY,
                              s.CardWidth, s.CardHeight);
            // A card flush with the edge still counts as inside: on paper 210 mm wide, left 119
            // and width 91 fit.
            const bool wrong = overlapsX || overlapsY || !paperRect.contains(card);
            QPen pen(wrong ? QColor(200, 0, 0) : QColor(40, 70, 140));
            pen.setCosmetic(true);
            p.setPen(pen);
            p.setBrush(wrong ? QColor(255, 200, 200, 160) : QColor(200, 220, 250, 200));
            p.drawRect(card);

            QPen mark(s.PrintedMarks == UserSheet::Marks::CutMarksYellow ? QColor(230, 200, 0)
                                                                         : QColor(Qt::black));
            mark.setCosmetic(true);
            p.setPen(mark);
            p.setBrush(Qt::NoBrush);
            if (s.PrintedMarks == UserSheet::Marks::FrameLines) {
                mark.setStyle(Qt::DashLine);
                p.setPen(mark);
                p.drawRect(card);
            } else if (s.PrintedMarks != UserSheet::Marks::None) {
                // 3 mm strokes running outwards from every corner, as printed.
                const double x = card.left(), y = card.top(), r = card.right(), b = card.bottom();
                p.drawLine(QLineF(x, y, x - 3, y));
                p.drawLine(QLineF(x, y, x, y - 3));
                p.drawLine(QLineF(r, y, r + 3, y));
                p.drawLine(QLineF(r, y, r, y - 3));
                p.drawLine(QLineF(r, b, r + 3, b));
                p.drawLine(QLineF(r, b, r, b + 3));
                p.drawLine(QLineF(x, b, x - 3, b));
                p.drawLine(QLineF(x, b, x, b + 3));
            }
        }
    }
    // The paper's edge over the cards, so that a card across it shows where it leaves the paper.
    p.setPen(outline);
    p.setBrush(Qt::NoBrush);
    p.drawRect(paperRect);
}
