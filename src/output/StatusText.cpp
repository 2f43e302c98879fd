/*
 * Collects text as lines of runs and paints them from the top down. Each run stores a copy of the
 * font in force when it was printed, so later font changes leave it alone. The open flag decides
 * whether print extends the last line or appends a new one.
 */
#include "output/StatusText.h"

#include "drawing/DrawingSurface.h"

#include <algorithm>

void StatusText::clear() {
    m_lines.clear();
    m_open = false;
}

void StatusText::print(const QString& text) {
    if (!m_open) {
        m_lines.append(Line{});
        m_open = true;
    }
    m_lines.last().append(Run{text, font});
}

void StatusText::endLine() {
    // Ending a line when none is open adds an empty one, so two calls in a row leave a blank line.
    if (!m_open) m_lines.append(Line{});
    m_open = false;
}

QString StatusText::lineText(int i) const {
    QString text;
    if (i < 0 || i >= m_lines.size()) return text;
    for (const Run& run : m_lines[i]) text += run.text;
    return text;
}

void StatusText::paint(DrawingSurface& surface) const {
    double y = 0;
    for (const Line& line : m_lines) {
        double x = 0;
        double height = 0;
        for (const Run& run : line) {
            surface.setFontName(run.font.name);
            surface.setFontSize(run.font.size);
            surface.setFontBold(run.font.bold);
            surface.setFontItalic(run.font.italic);
            surface.setFontUnderline(run.font.underline);
            surface.setFontStrikethru(run.font.strikethru);
            surface.setTextColor(run.font.color);
            surface.drawText(x, y, run.text);
            x += surface.textWidth(run.text);
            height = std::max(height, surface.textHeight(run.text));
        }
        // A blank line has no run to give its height, so it takes that of a space in the area's
        // present font.
        if (line.isEmpty()) {
            surface.setFontName(font.name);
            surface.setFontSize(font.size);
            height = surface.textHeight(QStringLiteral(" "));
        }
        y += height;
    }
}
