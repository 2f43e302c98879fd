/*
 * Turns drawing calls into records appended to one list, which tests then read whole or filtered
 * by kind. Each drawing method starts from stamped, which copies the state in force at that
 * moment, and then adds its own arguments, so a later change of font or clip leaves earlier
 * records as they were.
 */
#include "support/RecordingSurface.h"

#include "pictures/Picture.h"

#include <QPainterPath>

std::vector<RecordingSurface::Call> RecordingSurface::of(Op op) const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.op == op) out.push_back(c);
    return out;
}

QStringList RecordingSurface::texts() const {
    QStringList out;
    for (const Call& c : calls)
        if (c.op == Op::Text) out.append(c.text);
    return out;
}

// The colour starts as the text colour; lines, rectangles and shapes overwrite it with their own.
RecordingSurface::Call RecordingSurface::stamped(Op op) const {
    Call c;
    c.op = op;
    c.mode = lineMode();
    c.style = lineStyle();
    c.fontName = fontName();
    c.fontSize = fontSize();
    c.bold = fontBold();
    c.italic = fontItalic();
    c.underline = fontUnderline();
    c.strikethru = fontStrikethru();
    c.color = textColor();
    c.clip = m_clip;
    return c;
}

// Clearing is logged like any other call; the earlier records stay.
void RecordingSurface::clear() { calls.push_back(stamped(Op::Clear)); }

void RecordingSurface::resize(double widthTwips, double heightTwips) {
    Call c = stamped(Op::Resize);
    c.x1 = widthTwips;
    c.y1 = heightTwips;
    calls.push_back(c);
}

void RecordingSurface::drawText(double x, double y, const QString& text) {
    Call c = stamped(Op::Text);
    c.x1 = x;
    c.y1 = y;
    c.text = text;
    calls.push_back(c);
}

void RecordingSurface::drawLine(double x1, double y1, double x2, double y2, std::uint32_t bgr) {
    Call c = stamped(Op::Line);
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
    c.color = bgr;
    calls.push_back(c);
}

void RecordingSurface::drawRect(double x1, double y1, double x2, double y2, std::uint32_t bgr) {
    Call c = stamped(Op::Rect);
    c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
    c.color = bgr;
    calls.push_back(c);
}

void RecordingSurface::drawPicture(const Picture& picture, double x, double y) {
    Call c = stamped(Op::Picture);
    c.x1 = x, c.y1 = y;
    c.natural = true;
    c.pictureSize = picture.naturalSize();
    calls.push_back(c);
}

void RecordingSurface::drawPicture(const Picture& picture, double x, double y, double width,
                                   double height) {
    Call c = stamped(Op::Picture);
    // x2 and y2 hold the extent, not a corner: a picture at x 100 and 300 wide has x2 = 300, not
    // 400.
    c.x1 = x, c.y1 = y, c.x2 = width, c.y2 = height;
    c.pictureSize = picture.naturalSize();
    calls.push_back(c);
}

void RecordingSurface::fillShape(const QPainterPath& shape, std::uint32_t bgr) {
    Call c = stamped(Op::Shape);
    const QRectF bounds = shape.boundingRect();
    c.x1 = bounds.left(), c.y1 = bounds.top(), c.x2 = bounds.right(), c.y2 = bounds.bottom();
    // Only the bounds and the number of outlines are kept: a ring, with its outer and inner edge,
    // counts 2.
    c.shapeParts = static_cast<int>(shape.toSubpathPolygons().size());
    c.color = bgr;
    calls.push_back(c);
}
