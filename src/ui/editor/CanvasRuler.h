#pragma once

#include <QWidget>

#include <optional>

// A ruler in millimetres along one side of the editor's canvas: a tick every millimetre, a
// longer one every 5 and a numbered one every 10, counted from the card's edge, and a mark
// where the working item's corner stands. It only shows; it takes no clicks.
class CanvasRuler : public QWidget {
    Q_OBJECT
public:
    explicit CanvasRuler(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The card's length along the ruler in mm, and the logical pixels per mm it is shown at.
    void setScale(double lengthMm, double pixelsPerMm);
    // The place in mm of the working item's corner along the ruler; none: no mark.
    void setMark(std::optional<double> mm);
    std::optional<double> mark() const { return m_mark; }
    Qt::Orientation orientation() const { return m_orientation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    double m_lengthMm = 0;
    double m_pixelsPerMm = 96 / 25.4;
    std::optional<double> m_mark;
};
