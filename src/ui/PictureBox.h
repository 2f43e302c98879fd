#pragma once

#include <QFrame>

class ImageSurface;

// A picture box: shows the persistent image of a drawing surface inside a sunken border and
// repaints from it without redrawing. Mouse presses are reported in millimetres from the
// image's top-left corner.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(ImageSurface& surface, QWidget* parent = nullptr);

    // Takes the size of the surface's image (plus the border) and shows it anew.
    void refresh();
    ImageSurface& surface() { return m_surface; }

signals:
    void pressed(Qt::MouseButton button, double xMm, double yMm);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ImageSurface& m_surface;
};
