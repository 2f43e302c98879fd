/*
 * Paints a millimetre scale and an optional red marker from three values: length, pixels per
 * millimetre and mark. The setters only store a changed value and request a repaint; the drawing
 * happens in paintEvent, where ticks and marker share one conversion from millimetres to pixels
 * and therefore line up.
 */
#include "ui/editor/CanvasRuler.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

CanvasRuler::CanvasRuler(Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent), m_orientation(orientation) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont small = font();
    small.setPixelSize(9);
    setFont(small);
}

void CanvasRuler::setScale(double lengthMm, double pixelsPerMm) {
    // Setting the same scale again costs no repaint, so callers may do it at every redraw.
    if (lengthMm == m_lengthMm && pixelsPerMm == m_pixelsPerMm) return;
    m_lengthMm = lengthMm;
    m_pixelsPerMm = pixelsPerMm;
    update();
}

void CanvasRuler::setMark(std::optional<double> mm) {
    if (mm == m_mark) return;
    m_mark = mm;
    update();
}

void CanvasRuler::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    const bool across = m_orientation == Qt::Horizontal;
    // The ruler's depth: ticks stand on the side that faces the card (the bottom of the top
    // ruler, the left of the side ruler).
    const int depth = across ? height() : width();
    p.setPen(palette().color(QPalette::Text));
    // The small addition keeps the last tick when rounding leaves a whole length just short, such
    // as 90.9999999999 for 91.
    for (int mm = 0; mm <= static_cast<int>(std::floor(m_lengthMm + 1e-9)); ++mm) {
        const double at = mm * m_pixelsPerMm + 0.5;
        // Tens are tested before fives, since every ten is also a multiple of five. A depth of 18
        // gives ticks of 9, 6 and 3 pixels.
        const int tick = mm % 10 == 0 ? depth / 2 : mm % 5 == 0 ? depth / 3 : depth / 6;
        if (across) {
            p.drawLine(QPointF(at, height()), QPointF(at, height() - tick));
        } else {
            p.drawLine(QPointF(0, at), QPointF(tick, at));
        }
        if (mm % 10 != 0 || mm == 0) continue;
        const QString number = QString::number(mm);
        // A number that would run past the ruler's end stands before its tick instead.
        const double numberWidth = p.fontMetrics().horizontalAdvance(number) + 1;
        // At 96 dpi the 90 mm tick is at about 340.7; on a ruler 344 wide an 11 pixel number would
        // end near 352, so it goes to the left.
        if (across && at + numberWidth > width())
            p.drawText(QRectF(at - numberWidth - 1, 0, numberWidth, height() - tick),
                       Qt::AlignRight | Qt::AlignBottom, number);
        else if (across)
            p.drawText(QRectF(at + 1, 0, 20, height() - tick), Qt::AlignLeft | Qt::AlignBottom,
                       number);
        else
            p.drawText(QRectF(0, at + 1, width() - 1, 12), Qt::AlignRight | Qt::AlignTop, number);
    }
    if (!m_mark) return;
    // A small triangle pointing at the card.
    const double at = *m_mark * m_pixelsPerMm + 0.5;
    QPainterPath mark;
    if (across) {
        // The tip touches the edge facing the card, and the base lies 6 pixels inside the ruler
        // and is 8 wide. It is painted after the ticks, so it covers them.
        mark.moveTo(at, height());
        mark.lineTo(at - 4, height() - 6);
        mark.lineTo(at + 4, height() - 6);
    } else {
        mark.moveTo(0, at);
        mark.lineTo(6, at - 4);
        mark.lineTo(6, at + 4);
    }
    mark.closeSubpath();
    p.fillPath(mark, QColor(200, 30, 30));
}
