#include "output/QRCodeDrawing.h"

#include "output/QRCodeLibrary.h"
#include "output/QRCodeMasks.h"

#include "document/CardItem.h"
#include "drawing/DrawingSurface.h"

#include <qrencode.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
constexpr int kQuietModules = 4;
constexpr unsigned kUtf8Eci = 26;

using Code = QRCodeSymbol;

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// `content` in UTF-8 bytes, error correction M, the smallest version that holds it; null when
// it is empty, too long for the largest version, or libqrencode cannot be opened.
Code encode(const QString& content) {
    Code none(nullptr, nullptr);
    const QByteArray bytes = content.toUtf8();
    if (bytes.isEmpty()) return none;
    const QRencodeFunctions* qr = QRencodeLibrary().get();
    if (!qr) return none;
    const std::unique_ptr<QRinput, decltype(&QRinput_free)> input(qr->QRinput_new2(0, QR_ECLEVEL_M),
                                                                  qr->QRinput_free);
    if (!input) return none;
    // Bytes beyond ASCII are declared UTF-8 (ECI 26): without it a reader guesses the character
    // set, and a short Japanese text in UTF-8 is read as Shift_JIS. Plain ASCII needs nothing.
    if (!isAscii(bytes) && qr->QRinput_appendECIheader(input.get(), kUtf8Eci) != 0) return none;
    if (qr->QRinput_append(input.get(), QR_MODE_8, static_cast<int>(bytes.size()),
                           reinterpret_cast<const unsigned char*>(bytes.constData())) != 0)
        return none;
    return EncodeQRSymbol(input.get());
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

namespace {

std::vector<QRectF> rectsOf(const QRcode& code, double side) {
    std::vector<QRectF> rects;
    const int n = code.width;
    const double module = side / (n + 2 * kQuietModules);
    const auto dark = [&](int row, int col) {
        return (code.data[static_cast<std::ptrdiff_t>(row) * n + col] & 1) != 0;
    };
    // Each run of dark modules along a row is one rectangle: a few hundred rectangles a code,
    // each written as four numbers, where a square per module would be thousands.
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n;) {
            if (!dark(row, col)) {
                ++col;
                continue;
            }
            const int start = col;
            while (col < n && dark(row, col)) ++col;
            rects.emplace_back(
                QPointF((kQuietModules + start) * module, (kQuietModules + row) * module),
                QPointF((kQuietModules + col) * module, (kQuietModules + row + 1) * module));
        }
    }
    return rects;
}

}  // namespace

std::vector<QRectF> QRCodeRects(const QString& content, double side) {
    if (side <= 0) return {};
    const Code code = encode(content);
    if (!code) return {};
    return rectsOf(*code, side);
}

QPainterPath QRCodeShape(const QString& content, double side) {
    QPainterPath shape;
    for (const QRectF& r : QRCodeRects(content, side)) shape.addRect(r);
    return shape;
}

void DrawQRCodeItem(DrawingSurface& surface, double x, double y, const CardItem& item) {
    const double side = QRCodeSide(item);
    if (side <= 0) return;
    const Code code = encode(item.Text);
    if (!code) return;
    std::vector<QRectF> rects = rectsOf(*code, side);
    if (rects.empty()) return;
    for (QRectF& r : rects) r.translate(x, y);
    // The whole grid, the quiet zone included, as the square the item covers.
    const int n = code->width;
    const int modules = n + 2 * kQuietModules;
    std::vector<std::uint8_t> dark(static_cast<std::size_t>(modules) * modules);
    for (int row = 0; row < n; ++row)
        for (int col = 0; col < n; ++col)
            dark[static_cast<std::size_t>(row + kQuietModules) * modules + col + kQuietModules] =
                code->data[static_cast<std::ptrdiff_t>(row) * n + col] & 1;
    surface.fillModules(dark, modules, QRectF(x, y, side, side), rects, item.Color.colorValue());
}
