#include "PictureBox.h"

#include "ImageSurface.h"

#include <QMouseEvent>
#include <QPainter>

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
}

QPointF PictureBox::millimetres(const QMouseEvent* event) const {
    return millimetresAt(event->position());
}

QPointF PictureBox::millimetresAt(const QPointF& position) const {
    const QPointF inside = position - contentsRect().topLeft();
    const double pxPerMm = m_surface.dotsPerInch() / 25.4;
    return inside / pxPerMm;
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPointF mm = millimetres(event);
    emit pressed(event->button(), mm.x(), mm.y());
}

void PictureBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF mm = millimetres(event);
    emit moved(event->buttons(), mm.x(), mm.y());
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF mm = millimetres(event);
    emit released(event->button(), mm.x(), mm.y());
}

// The window system reports the second press of a double click as a double click alone (the
// release follows as usual); taken as a press it would pick again, or place again.
void PictureBox::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
