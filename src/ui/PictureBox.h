#pragma once

#include <QFrame>
#include <QImage>

// A picture box that keeps what was drawn on it in a persistent image, with a sunken border.
// The drawable area inside the border has a millimetre scale of 96 / 25.4 pixels per mm;
// mouse presses are reported in millimetres from its top-left corner.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // Resizes the box to an outer size in twips; the image is cleared to white.
    void setOuterSizeTwips(double width, double height);
    // The persistent image (drawable area), to draw on and to save.
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }
    // Clears the image to the background colour.
    void clear();

signals:
    void pressed(Qt::MouseButton button, double xMm, double yMm);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_image;
};
