#include "QRCodeDrawing.h"

#include "CardItem.h"
#include "DrawingSurface.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
constexpr int kQuietModules = 4;
constexpr unsigned kUtf8Eci = 26;
}  // namespace

double QRCodeSide(const CardItem& item) {
    const double width = std::fabs(item.Width().value());
    return width == 0 ? kQRCodeDefaultSide : width;
}

QPainterPath QRCodeShape(const QString& content, double side) {
    QPainterPath shape;
    const QByteArray bytes = content.toUtf8();
    if (bytes.isEmpty() || side <= 0) return shape;
    const std::unique_ptr<QRinput, decltype(&QRinput_free)> input(QRinput_new2(0, QR_ECLEVEL_M),
                                                                  &QRinput_free);
    if (!input) return shape;
    // Bytes beyond ASCII are declared UTF-8 (ECI 26): without it a reader guesses the character
    // set, and a short Japanese text in UTF-8 is read as Shift_JIS. Plain ASCII needs nothing.
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii && QRinput_appendECIheader(input.get(), kUtf8Eci) != 0) return shape;
    if (QRinput_append(input.get(), QR_MODE_8, static_cast<int>(bytes.size()),
                       reinterpret_cast<const unsigned char*>(bytes.constData())) != 0)
        return shape;
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeInput(input.get()),
                                                               &QRcode_free);
    if (!code) return shape;  // too long for the largest version

    const int n = code->width;
    const double module = side / (n + 2 * kQuietModules);
    shape.setFillRule(Qt::WindingFill);
    // One rectangle per run of dark modules in a row: the same squares, a shorter path.
    for (int row = 0; row < n; ++row) {
        const unsigned char* line = code->data + static_cast<std::ptrdiff_t>(row) * n;
        for (int col = 0; col < n;) {
            if (!(line[col] & 1)) {
                ++col;
                continue;
            }
            int end = col;
            while (end < n && (line[end] & 1)) ++end;
            shape.addRect((kQuietModules + col) * module, (kQuietModules + row) * module,
                          (end - col) * module, module);
            col = end;
        }
    }
    return shape;
}

void DrawQRCodeItem(DrawingSurface& surface, double x, double y, const CardItem& item) {
    const QPainterPath shape = QRCodeShape(item.Text, QRCodeSide(item));
    if (shape.isEmpty()) return;
    surface.fillShape(shape.translated(x, y), item.Color.colorValue());
}
