#pragma once

#include <QFrame>

class ImageSurface;

// A picture box: shows the persistent image of a drawing surface inside a sunken border and
// repaints from it without redrawing. Mouse presses are reported in millimetres from the
// image's top-left corner, and so are moves while a button is held and releases. A double click
// is one press: its second press is not reported.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(ImageSurface& surface, QWidget* parent = nullptr);

    // Takes the size of the surface's image (plus the border) and shows it anew.
    void refresh();
    ImageSurface& surface() { return m_surface; }
    // A point of this widget in millimetres from the image's top-left corner.
    QPointF millimetresAt(const QPointF& position) const;

signals:
    void pressed(Qt::MouseButton button, double xMm, double yMm);
    void moved(Qt::MouseButtons buttons, double xMm, double yMm);
    void released(Qt::MouseButton button, double xMm, double yMm);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPointF millimetres(const QMouseEvent* event) const;

    ImageSurface& m_surface;
};
