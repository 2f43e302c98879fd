#include "PictureBox.h"

#include "Twips.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
}

void PictureBox::setOuterSizeTwips(double width, double height) {
    const QSize outer(TwipsToPixels(width), TwipsToPixels(height));
    if (size() != outer) setFixedSize(outer);
    const QSize inner = contentsRect().size().expandedTo(QSize(1, 1));
    if (m_image.size() != inner) m_image = QImage(inner, QImage::Format_RGB32);
    clear();
}

void PictureBox::clear() {
    m_image.fill(Qt::white);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), m_image);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    const QPointF inside = event->position() - contentsRect().topLeft();
    emit pressed(event->button(), inside.x() / kPixelsPerMillimetre,
                 inside.y() / kPixelsPerMillimetre);
}
