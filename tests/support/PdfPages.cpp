/*
 * Reads a printed PDF back for tests by two routes: poppler in-process for characters and their
 * boxes, and the command-line tools pdftoppm and pdftotext for pictures, text in an area and error
 * output. Both character readers end in charactersOf, so lists from different pages or files
 * follow the same rules and can go through SortByPlace and then WorstShift. Positions are in
 * millimetres for the caller and are turned into points or pixels here. When a file cannot be
 * loaded or a tool fails, the readers give an empty result and leave the check to the caller;
 * PdfRenderingErrors instead returns a message.
 */
#include "support/PdfPages.h"

#include <QFile>
#include <QProcess>

#include <poppler-document.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>

namespace {
// A point is 1/72 inch: 595 points come out as about 209.9 mm.
constexpr double kMmPerPoint = 25.4 / 72;
QRectF toMm(const poppler::rectf& r) {
    return QRectF(r.x() * kMmPerPoint, r.y() * kMmPerPoint, r.width() * kMmPerPoint,
                  r.height() * kMmPerPoint);
}
}  // namespace

namespace {
// Words are split into code points, not UTF-16 units: a character outside the basic plane would
// otherwise count as two and shift every later index into char_bbox.
std::vector<PdfCharacter> charactersOf(poppler::page& page) {
    std::vector<PdfCharacter> out;
    for (const poppler::text_box& word : page.text_list()) {
        const poppler::byte_array utf8 = word.text().to_utf8();
        const QString text = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        const QList<uint> chars = text.toUcs4();
        for (qsizetype i = 0; i < chars.size(); ++i) {
            const char32_t cp = chars[i];
            out.push_back(
                {QString::fromUcs4(&cp, 1), toMm(word.char_bbox(static_cast<std::size_t>(i)))});
        }
    }
    return out;
}
}  // namespace

PdfPages PdfPages::read(const QString& path) {
    PdfPages out;
    std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
    if (!doc) return out;
    out.pages = doc->pages();
    // The count is already stored, so a result can have pages above 0 and still no characters.
    if (out.pages < 1) return out;
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    if (!page) return out;
    out.firstPageSize = toMm(page->page_rect()).size();
    out.characters = charactersOf(*page);
    return out;
}

std::vector<PdfCharacter> PdfCharactersOn(const QString& path, int page) {
    std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
    if (!doc || page < 1 || page > doc->pages()) return {};
    // Poppler counts pages from 0, the caller from 1.
    std::unique_ptr<poppler::page> p(doc->create_page(page - 1));
    if (!p) return {};
    return charactersOf(*p);
}

// With -singlefile pdftoppm adds no page number to the name, so the picture is at exactly pngBase
// plus ".png". A tool that cannot start also makes waitForFinished return false.
QImage RenderPdfPage(const QString& pdf, int dpi, const QString& pngBase, int page) {
    QProcess p;
    p.start(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-q"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
         QString::number(page), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, pngBase});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QImage(pngBase + QStringLiteral(".png"));
}

QString PdfTextIn(const QString& pdf, int page, const QRectF& area) {
    // At -r 72 one pixel is one point, and pdftotext takes whole pixels: 10 mm is 28.35 points and
    // becomes 28.
    const auto pt = [](double mm) { return QString::number(qRound(mm / 25.4 * 72)); };
    QProcess p;
    p.start(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-q"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
         QString::number(page), QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-x"),
         pt(area.left()), QStringLiteral("-y"), pt(area.top()), QStringLiteral("-W"),
         pt(area.width()), QStringLiteral("-H"), pt(area.height()), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return QString();
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\n'));
    // pdftotext ends a page with a form feed, which would spoil a comparison with plain text.
    text.remove(QLatin1Char('\f'));
    return text;
}

QString PdfRenderingErrors(const QString& pdf) {
    // pdftotext reads every content stream as a renderer does, without painting its pictures.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) return QStringLiteral("pdftotext did not finish");
    const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
    // A failure without a word must not pass for an empty, error-free answer.
    if (p.exitCode() != 0 && errors.isEmpty()) return QStringLiteral("pdftotext failed");
    return errors;
}

// Searches a square, not a circle: 10 mm at 300 dpi is pixel 118, and radius 1 looks at 117 to 119
// both ways. Pixels off the image are skipped.
bool InkNear(const QImage& page, double xMm, double yMm, int dpi, int radius, bool anyInk) {
    const int cx = static_cast<int>(xMm / 25.4 * dpi);
    const int cy = static_cast<int>(yMm / 25.4 * dpi);
    for (int y = cy - radius; y <= cy + radius; ++y) {
        for (int x = cx - radius; x <= cx + radius; ++x) {
            if (!page.valid(x, y)) continue;
            const QColor c = page.pixelColor(x, y);
            if (c.red() < 160 && c.green() < 160 && c.blue() < 160) return true;
            // Pure red (255, 0, 0) fails the dark test on its red channel but passes here, as its
            // green is below 200.
            if (anyInk && (c.red() < 200 || c.green() < 200 || c.blue() < 200)) return true;
        }
    }
    return false;
}

void SortByPlace(std::vector<PdfCharacter>& characters) {
    // Rounding into a key keeps the order consistent, as std::sort requires; comparing with a
    // tolerance would not. Tops of 12.31 and 12.34 mm both give 123, so the left edge decides.
    const auto place = [](const PdfCharacter& c) {
        return std::make_tuple(std::lround(c.box.top() * 10), std::lround(c.box.left() * 10),
                               c.text);
    };
    std::sort(characters.begin(), characters.end(),
              [&](const PdfCharacter& l, const PdfCharacter& r) { return place(l) < place(r); });
}

double WorstShift(const std::vector<PdfCharacter>& a, const std::vector<PdfCharacter>& b,
                  bool wholeBox) {
    double worst = 0;
    // Characters beyond the shorter list are not compared, so compare the sizes separately. The
    // shift is taken per axis: 3 mm across and 4 mm down gives 4, not 5.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const QRectF& p = a[i].box;
        const QRectF& q = b[i].box;
        worst = std::max({worst, std::abs(p.left() - q.left()), std::abs(p.top() - q.top())});
        if (wholeBox)
            worst = std::max(
                {worst, std::abs(p.right() - q.right()), std::abs(p.bottom() - q.bottom())});
    }
    return worst;
}
