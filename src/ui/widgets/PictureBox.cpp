#include "ui/widgets/PictureBox.h"

#include "drawing/ImageSurface.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

PictureBox::PictureBox(ImageSurface& surface, QWidget* parent)
    : QFrame(parent), m_surface(surface) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    // As many pixels as the screen shows in the same space: sharp text on a dense screen.
    m_surface.setDevicePixelRatio(devicePixelRatioF());
    refresh();
}

void PictureBox::refresh() {
    // The border lies around the image, so that the whole card stays visible.
    const int border = 2 * frameWidth();
    const QSize outer = m_surface.logicalSize() + QSize(border, border);
    if (size() != outer) setFixedSize(outer);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), m_surface.image());
    // A box that takes the keyboard shows that it has it on its border.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    if (m_overlay) {
        p.save();
        p.setClipRect(contentsRect());
        p.translate(contentsRect().topLeft());
        m_overlay(p, m_surface.dotsPerInch() / 25.4);
        p.restore();
    }
    if (!m_outline) return;
    // A dashed line over a white one: seen on a dark picture as on the white card.
    const double pxPerMm = m_surface.dotsPerInch() / 25.4;
    const QRectF r(m_outline->topLeft() * pxPerMm, m_outline->size() * pxPerMm);
    const QRectF shown = r.normalized().translated(contentsRect().topLeft()).adjusted(0, 0, -1, -1);
    p.setClipRect(contentsRect());
    p.setPen(QPen(Qt::white, 1));
    p.drawRect(shown);
    p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DashLine));
    p.drawRect(shown);
}

void PictureBox::setOutline(std::optional<QRectF> mm) {
    if (mm == m_outline) return;
    m_outline = mm;
    update();
}

void PictureBox::setOverlay(Overlay paint) {
    m_overlay = std::move(paint);
    update();
}

void PictureBox::focusInEvent(QFocusEvent* event) {
    QFrame::focusInEvent(event);
    update();
}

void PictureBox::focusOutEvent(QFocusEvent* event) {
    QFrame::focusOutEvent(event);
    update();
}

QPointF PictureBox::millimetres(const QMouseEvent* event) const {
    return millimetresAt(event->position());
}

QPointF PictureBox::millimetresAt(const QPointF& position) const {
    const QPointF inside = position - contentsRect().topLeft();
    const double pxPerMm = m_surface.dotsPerInch() / 25.4;
    return inside / pxPerMm;
}

QPoint PictureBox::devicePixel(const QPointF& position) const {
    const QPointF inside = (position - contentsRect().topLeft()) * m_surface.devicePixelRatio();
    return QPoint(static_cast<int>(std::floor(inside.x())),
                  static_cast<int>(std::floor(inside.y())));
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    m_pressPixel = devicePixel(event->position());
    const QPointF mm = millimetres(event);
    emit pressed(event->button(), mm.x(), mm.y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF mm = millimetres(event);
    emit moved(event->buttons(), mm.x(), mm.y(), devicePixel(event->position()) - m_pressPixel);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF mm = millimetres(event);
    emit released(event->button(), mm.x(), mm.y(), devicePixel(event->position()) - m_pressPixel);
}

// The window system reports the second press of a double click as a double click alone (the
// release follows as usual); taken as a press it would pick again, or place again.
void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
