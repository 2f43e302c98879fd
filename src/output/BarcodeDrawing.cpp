#include "output/BarcodeDrawing.h"

#include "output/ZintLibrary.h"

#include "document/BarcodeText.h"
#include "document/CardItem.h"
#include "document/MergeFields.h"
#include "drawing/DrawingSurface.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// EAN-13 in modules: 95 of bars between a left light margin of 11 and a right one of 7; bars
// of 22.85 mm and a whole symbol of 25.93 mm at 0.33 mm a module; guards 5 modules longer.
constexpr int kJANBarModules = 95;
constexpr int kJANLeftMargin = 11;
constexpr int kJANRightMargin = 7;
constexpr double kJANBarHeight = 22.85 / 0.33;
constexpr double kJANHeight = 25.93 / 0.33;
constexpr double kJANGuardDescent = 5;
// Code 128: light margins of 10 modules; start, check and stop take 11, 11 and 13 modules, a
// character of code set B 11.
constexpr int kCode128Margin = 10;
constexpr double kCode128LeastBarHeight = 32;
constexpr double kCode128BarHeightShare = 0.15;
// The text: 9 modules to the em, its cell starting half a module below a Code 128's bars.
constexpr double kTextEm = 9;
constexpr double kCode128TextGap = 0.5;
constexpr double kCode128TextBand = 10;

constexpr double kPointsPerMm = 72.0 / 25.4;

using Symbol = std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)>;

// The dark modules of the one row `content` encodes to, or none when zint refuses it or cannot
// be opened.
std::vector<bool> encodeRow(const CardItem& item, const QString& content) {
    std::vector<bool> row;
    const ZintFunctions* zint = ZintLibrary().get();
    if (!zint) return row;
    const Symbol symbol(zint->ZBarcode_Create(), zint->ZBarcode_Delete);
    if (!symbol) return row;
    // 12 digits go in: zint adds the check digit, which BarcodeContent has already checked.
    symbol->symbology = item.isJANCode() ? BARCODE_EANX : BARCODE_CODE128;
    symbol->show_hrt = 0;
    const QByteArray bytes = (item.isJANCode() ? content.left(12) : content).toLatin1();
    const int result = zint->ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
        static_cast<int>(bytes.size()));
    if (result >= ZINT_ERROR || symbol->rows < 1) return row;
    row.resize(static_cast<std::size_t>(symbol->width));
    for (int col = 0; col < symbol->width; ++col)
        row[static_cast<std::size_t>(col)] =
            ((symbol->encoded_data[0][col / 8] >> (col % 8)) & 1) != 0;
    return row;
}

bool isJANGuard(int module) {
    return module < 3 || (module >= 45 && module < 50) || module >= kJANBarModules - 3;
}

double code128BarHeight(int symbolModules) {
    return std::max(kCode128LeastBarHeight, kCode128BarHeightShare * symbolModules);
}

int code128SymbolModules(qsizetype characters) {
    const qsizetype n = std::clamp<qsizetype>(characters, 1, kCode128MostCharacters);
    return static_cast<int>(11 * (n + 2) + 13);
}

}  // namespace

double JANModuleForPercent(int percent) { return kJANModuleMm * percent / 100.0; }

int JANPercent(double moduleMm) {
    return static_cast<int>(std::lround(moduleMm / kJANModuleMm * 100));
}

double BarcodeModuleMm(const CardItem& item) {
    const double width = std::fabs(item.Width().value());
    if (item.isJANCode()) {
        if (!(width > 0)) return kJANModuleMm;
        return std::clamp(width, kJANModuleMm * kJANSmallestScale, kJANModuleMm * kJANLargestScale);
    }
    if (!(width > 0)) return kCode128DefaultModuleMm;
    return std::clamp(width, kCode128NarrowestModuleMm, kCode128WidestModuleMm);
}

int BarcodeModules(const CardItem& item) {
    if (item.isJANCode()) return kJANLeftMargin + kJANBarModules + kJANRightMargin;
    const QString content = BarcodeContent(item);
    std::vector<bool> row = content.isEmpty() ? std::vector<bool>() : encodeRow(item, content);
    if (!row.empty()) return static_cast<int>(row.size()) + 2 * kCode128Margin;
    // A text with a serial number (which the bars cannot carry as it stands) is as wide as the
    // first printed card makes it, so that centring, aligning and the frame on the screen put
    // the printed code where they show it; other fields keep their names' width.
    CardItem first = item;
    first.Text = WithFirstSerialNumbers(item.Text);
    const QString firstContent = BarcodeContent(first);
    if (!firstContent.isEmpty()) row = encodeRow(first, firstContent);
    const int symbol =
        row.empty() ? code128SymbolModules(first.Text.size()) : static_cast<int>(row.size());
    return symbol + 2 * kCode128Margin;
}

QSizeF BarcodeBoxSize(const CardItem& item) {
    const double module = BarcodeModuleMm(item);
    const int modules = BarcodeModules(item);
    if (item.isJANCode()) return QSizeF(modules * module, kJANHeight * module);
    const double bars = code128BarHeight(modules - 2 * kCode128Margin);
    return QSizeF(modules * module, (bars + kCode128TextGap + kCode128TextBand) * module);
}

QString BarcodeFontName() { return QStringLiteral("ＭＳ ゴシック"); }

BarcodeSymbol MakeBarcodeSymbol(const CardItem& item, DrawingSurface* measuring) {
    BarcodeSymbol symbol;
    symbol.module = BarcodeModuleMm(item);
    symbol.box = BarcodeBoxSize(item);
    const QString content = BarcodeContent(item);
    if (content.isEmpty()) return symbol;
    const std::vector<bool> row = encodeRow(item, content);
    if (row.empty()) return symbol;

    const double m = symbol.module;
    const bool jan = item.isJANCode();
    const int left = jan ? kJANLeftMargin : kCode128Margin;
    const double barHeight = jan ? kJANBarHeight : code128BarHeight(static_cast<int>(row.size()));
    const int n = static_cast<int>(row.size());
    for (int col = 0; col < n;) {
        if (!row[static_cast<std::size_t>(col)]) {
            ++col;
            continue;
        }
        const int start = col;
        while (col < n && row[static_cast<std::size_t>(col)]) ++col;
        // A JAN code's guards run below the other bars; a bar is of one kind throughout.
        const double height = jan && isJANGuard(start) ? barHeight + kJANGuardDescent : barHeight;
        symbol.bars.emplace_back(QPointF((left + start) * m, 0),
                                 QPointF((left + col) * m, height * m));
    }

    const double em = kTextEm * m;
    symbol.textPoints = em * kPointsPerMm;
    if (measuring) {
        measuring->setFontName(BarcodeFontName());
        measuring->setFontBold(false);
        measuring->setFontItalic(false);
        measuring->setFontSize(symbol.textPoints);
    }
    auto width = [&](const QString& s) {
        return measuring ? measuring->textWidth(s) : em / 2 * s.size();
    };
    auto centred = [&](const QString& s, double centreModules, double top) {
        symbol.labels.push_back({s, centreModules * m - width(s) / 2, top});
    };
    if (jan) {
        const double top = barHeight * m;
        // The first digit ends a module before the start guard.
        const QString first = content.left(1);
        symbol.labels.push_back({first, (kJANLeftMargin - 1) * m - width(first), top});
        for (int k = 0; k < 6; ++k) {
            centred(content.mid(1 + k, 1), kJANLeftMargin + 3 + 7 * k + 3.5, top);
            centred(content.mid(7 + k, 1), kJANLeftMargin + 50 + 7 * k + 3.5, top);
        }
    } else {
        centred(content, left + n / 2.0, (barHeight + kCode128TextGap) * m);
    }
    return symbol;
}

bool DrawBarcodeItem(DrawingSurface& surface, double x, double y, const CardItem& item) {
    BarcodeSymbol symbol = MakeBarcodeSymbol(item, &surface);
    if (symbol.bars.empty()) return false;
    for (QRectF& r : symbol.bars) r.translate(x, y);
    const std::uint32_t color = item.Color.colorValue();
    surface.fillRects(symbol.bars, color);
    surface.setFontUnderline(false);
    surface.setFontStrikethru(false);
    surface.setTextColor(color);
    for (const BarcodeSymbol::Label& label : symbol.labels)
        surface.drawText(x + label.x, y + label.y, label.text);
    return true;
}
