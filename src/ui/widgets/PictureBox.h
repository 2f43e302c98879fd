#pragma once

#include <QFrame>
#include <QPoint>
#include <QRectF>

#include <functional>
#include <optional>

class ImageSurface;
class QPainter;

// A picture box: shows the persistent image of a drawing surface inside a sunken border and
// repaints from it without redrawing. Mouse presses are reported in millimetres from the
// image's top-left corner, and so are moves while a button is held and releases; these also say
// how far the pointer is from the press in whole device pixels, so that a click without
// movement is told from a drag however the millimetres round. A double click is one press: its
// second press is not reported.
class PictureBox : public QFrame {
    Q_OBJECT
public:
    explicit PictureBox(ImageSurface& surface, QWidget* parent = nullptr);

    // Takes the size of the surface's image (plus the border) and shows it anew.
    void refresh();
    ImageSurface& surface() { return m_surface; }
    // A point of this widget in millimetres from the image's top-left corner.
    QPointF millimetresAt(const QPointF& position) const;
    // A rectangle in mm on the image drawn over it on the screen only: the surface's image,
    // which is what is exported, never holds it. None: nothing is drawn over the image.
    void setOutline(std::optional<QRectF> mm);
    std::optional<QRectF> outline() const { return m_outline; }
    // Drawn over the image on the screen only, under the outline: `paint` is handed a painter
    // whose origin is the image's top-left corner, clipped to the image, and the logical
    // pixels per mm. None: nothing. Call update() when what it draws has changed.
    using Overlay = std::function<void(QPainter& painter, double pixelsPerMm)>;
    void setOverlay(Overlay paint);

signals:
    void pressed(Qt::MouseButton button, double xMm, double yMm);
    // `fromPress`: the pointer's offset from the last press, in whole device pixels.
    void moved(Qt::MouseButtons buttons, double xMm, double yMm, QPoint fromPress);
    void released(Qt::MouseButton button, double xMm, double yMm, QPoint fromPress);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QPointF millimetres(const QMouseEvent* event) const;
    // The device pixel of the image under a point of this widget.
    QPoint devicePixel(const QPointF& position) const;

    ImageSurface& m_surface;
    QPoint m_pressPixel;
    std::optional<QRectF> m_outline;
    Overlay m_overlay;
};
