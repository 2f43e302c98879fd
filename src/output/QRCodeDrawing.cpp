#include "QRCodeDrawing.h"

#include "CardItem.h"
#include "DrawingSurface.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {
constexpr int kQuietModules = 4;
constexpr unsigned kUtf8Eci = 26;

using Code = std::unique_ptr<QRcode, decltype(&QRcode_free)>;

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// `content` in UTF-8 bytes, error correction M, the smallest version that holds it; null when
// it is empty or too long for the largest version.
Code encode(const QString& content) {
    Code none(nullptr, &QRcode_free);
    const QByteArray bytes = content.toUtf8();
    if (bytes.isEmpty()) return none;
    const std::unique_ptr<QRinput, decltype(&QRinput_free)> input(QRinput_new2(0, QR_ECLEVEL_M),
                                                                  &QRinput_free);
    if (!input) return none;
    // Bytes beyond ASCII are declared UTF-8 (ECI 26): without it a reader guesses the character
    // set, and a short Japanese text in UTF-8 is read as Shift_JIS. Plain ASCII needs nothing.
    if (!isAscii(bytes) && QRinput_appendECIheader(input.get(), kUtf8Eci) != 0) return none;
    if (QRinput_append(input.get(), QR_MODE_8, static_cast<int>(bytes.size()),
                       reinterpret_cast<const unsigned char*>(bytes.constData())) != 0)
        return none;
    return Code(QRcode_encodeInput(input.get()), &QRcode_free);
}

}  // namespace

double QRCodeSide(const CardItem& item) {
    const double width = std::fabs(item.Width().value());
    return width == 0 ? kQRCodeDefaultSide : width;
}

int QRCodeModules(const QString& content) {
    const Code code = encode(content);
    return code ? code->width + 2 * kQuietModules : 0;
}

QPainterPath QRCodeShape(const QString& content, double side) {
    QPainterPath shape;
    if (side <= 0) return shape;
    const Code code = encode(content);
    if (!code) return shape;

    const int n = code->width;
    const double module = side / (n + 2 * kQuietModules);
    const auto dark = [&](int row, int col) {
        return row >= 0 && col >= 0 && row < n && col < n &&
               (code->data[static_cast<std::ptrdiff_t>(row) * n + col] & 1);
    };

    // The outline of every dark region, traced along the module edges that have paper on their
    // other side: far fewer points than one square per module, so a page of codes stays small
    // and quick to write. Every edge runs clockwise around its dark module, so each module's
    // inside has winding number 1 and the paper 0, however the edges are chained into loops;
    // with the nonzero rule the filled area is exactly the dark modules, holes included.
    enum : unsigned char { Right = 1, Down = 2, Left = 4, Up = 8 };
    const int points = n + 1;
    std::vector<unsigned char> out(static_cast<std::size_t>(points) * points, 0);
    const auto at = [points](int row, int col) {
        return static_cast<std::size_t>(row) * points + col;
    };
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            if (!dark(row, col)) continue;
            if (!dark(row - 1, col)) out[at(row, col)] |= Right;
            if (!dark(row, col + 1)) out[at(row, col + 1)] |= Down;
            if (!dark(row + 1, col)) out[at(row + 1, col + 1)] |= Left;
            if (!dark(row, col - 1)) out[at(row + 1, col)] |= Up;
        }
    }
    shape.setFillRule(Qt::WindingFill);
    const auto point = [&](int row, int col) {
        return QPointF((kQuietModules + col) * module, (kQuietModules + row) * module);
    };
    for (int startRow = 0; startRow < points; ++startRow) {
        for (int startCol = 0; startCol < points; ++startCol) {
            if (!out[at(startRow, startCol)]) continue;
            int row = startRow, col = startCol;
            unsigned char heading = 0;
            shape.moveTo(point(row, col));
            // In and out edges balance at every point, so the walk ends where it began.
            while (unsigned char& edges = out[at(row, col)]) {
                // Straight on where the edge goes on, else the first edge left at this point.
                const unsigned char next = (edges & heading) ? heading : (edges & -edges);
                edges &= static_cast<unsigned char>(~next);
                if (next != heading && heading != 0) shape.lineTo(point(row, col));
                heading = next;
                col += next == Right ? 1 : next == Left ? -1 : 0;
                row += next == Down ? 1 : next == Up ? -1 : 0;
            }
            shape.closeSubpath();
        }
    }
    return shape;
}

void DrawQRCodeItem(DrawingSurface& surface, double x, double y, const CardItem& item) {
    const QPainterPath shape = QRCodeShape(item.Text, QRCodeSide(item));
    if (shape.isEmpty()) return;
    surface.fillShape(shape.translated(x, y), item.Color.colorValue());
}
