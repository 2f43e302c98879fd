#pragma once

#include "ports/Printer.h"
#include "support/TableSurface.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A surface for tests that measures like TableSurface and logs every drawing call in order,
// with the font, colour, line mode and style in force at the time.
class RecordingSurface : public TableSurface {
public:
    enum class Op { Clear, Resize, Text, Line, Rect, Picture, Shape };
    struct Call {
        Op op = Op::Clear;
        double x1 = 0, y1 = 0;  // text, picture: the position; line, rect: the first point;
                                // shape: the top-left corner of its bounds
        double x2 = 0, y2 = 0;  // line, rect: the second point; stretched picture: its extent;
                                // resize: width and height in twips (x1, y1); shape: the
                                // bottom-right corner of its bounds
        QString text;
        bool natural = false;  // a picture drawn at its natural size
        QSizeF pictureSize;    // the picture's natural size in mm
        int shapeParts = 0;    // shape: the number of its closed outlines
        std::uint32_t color = 0;
        LineMode mode = LineMode::Copy;
        LineStyle style = LineStyle::Solid;
        QString fontName;
        double fontSize = 0;
        bool bold = false, italic = false, underline = false, strikethru = false;
        std::optional<QRectF> clip;  // the clip in force (clipTo's corners), none without one
    };

    std::vector<Call> calls;

    // The calls of one kind, in order.
    std::vector<Call> of(Op op) const;
    // The characters of every text call, in order.
    QStringList texts() const;

    void clear() override;
    void resize(double widthTwips, double heightTwips) override;
    void drawText(double x, double y, const QString& text) override;
    void drawLine(double x1, double y1, double x2, double y2, std::uint32_t bgr) override;
    void drawRect(double x1, double y1, double x2, double y2, std::uint32_t bgr) override;
    void drawPicture(const Picture& picture, double x, double y) override;
    void drawPicture(const Picture& picture, double x, double y, double width,
                     double height) override;
    void fillShape(const QPainterPath& shape, std::uint32_t bgr) override;
    void clipTo(double x1, double y1, double x2, double y2) override {
        m_clip = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    }
    void unclip() override { m_clip.reset(); }

private:
    Call stamped(Op op) const;
    std::optional<QRectF> m_clip;
};

// A printer whose page is a RecordingSurface; a test can make it fail to start or to end.
class RecordingPrinter : public Printer {
public:
    RecordingSurface surface;
    bool failBegin = false;
    bool failEnd = false;
    int begun = 0;
    int ended = 0;
    int newPages = 0;

    bool beginDocument() override {
        ++begun;
        return !failBegin;
    }
    DrawingSurface& page() override { return surface; }
    bool newPage() override {
        ++newPages;
        return true;
    }
    bool endDocument() override {
        ++ended;
        return !failEnd;
    }
    QString errorText() const override { return QStringLiteral("test printer error"); }
};
