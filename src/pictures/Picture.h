#pragma once

#include <QRectF>
#include <QSizeF>

#include <memory>

class QImage;
class QPainter;

// A picture loaded from a file, ready to be drawn on any surface. A picture is loaded anew for
// every drawing (the program keeps no picture cache), so a Picture lives for one draw call.
class Picture {
public:
    // What a picture format provides: its natural size and how it paints itself.
    class Content {
    public:
        virtual ~Content() = default;
        // The size the picture declares, in mm: a bitmap's pixels at 96 per inch, a vector
        // picture its stated width and height.
        virtual QSizeF naturalSize() const = 0;
        // Paints the whole picture into `target`, a rectangle of positive size in the
        // painter's coordinates.
        virtual void paint(QPainter& painter, const QRectF& target) const = 0;
        // The pixels of a picture that is one bitmap and nothing else; null otherwise.
        virtual const QImage* bitmap() const { return nullptr; }
    };

    Picture() = default;
    explicit Picture(std::shared_ptr<const Content> content) : m_content(std::move(content)) {}

    bool isNull() const { return !m_content; }
    // Natural size in mm; empty for a null picture.
    QSizeF naturalSize() const { return m_content ? m_content->naturalSize() : QSizeF(); }
    void paint(QPainter& painter, const QRectF& target) const {
        if (m_content) m_content->paint(painter, target);
    }
    const QImage* bitmap() const { return m_content ? m_content->bitmap() : nullptr; }

private:
    std::shared_ptr<const Content> m_content;
};
