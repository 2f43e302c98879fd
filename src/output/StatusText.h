#pragma once

#include <QList>
#include <QString>

#include <cstdint>

class DrawingSurface;

// What the status area under the preview shows, as text and fonts it can print: lines of runs,
// each run in its own font. Printing continues the open line; ending a line opens the next.
class StatusText {
public:
    struct Font {
        QString name = QStringLiteral("System");
        double size = 13.2;  // points
        bool bold = false;
        bool italic = false;
        bool underline = false;  // the font's own underline
        bool strikethru = false;
        std::uint32_t color = 0;  // 0x00BBGGRR

        bool operator==(const Font&) const = default;
    };
    struct Run {
        QString text;
        Font font;
    };
    using Line = QList<Run>;

    // Empties the area; the current font stays.
    void clear();
    // Continues the current line with `text` in the current font.
    void print(const QString& text);
    // Ends the current line; the next print starts a new one.
    void endLine();
    void printLine(const QString& text) {
        print(text);
        endLine();
    }

    // The font the next print uses; the area's own font as designed is "System" 13.2 pt black.
    Font font;

    // Every line printed so far; the last one may still be open.
    const QList<Line>& lines() const { return m_lines; }
    bool lastLineOpen() const { return m_open; }
    // The characters of line `i` without fonts; empty past the last line.
    QString lineText(int i) const;

    // Draws the lines on `surface` from its top-left corner, each line below the last by the
    // height of its tallest run. The surface's font is left as the last run set it.
    void paint(DrawingSurface& surface) const;

private:
    QList<Line> m_lines;
    bool m_open = false;
};
