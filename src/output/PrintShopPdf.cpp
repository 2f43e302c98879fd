#include "output/PrintShopPdf.h"

#include "document/CardDocument.h"
#include "document/CardModel.h"
#include "document/CharLayout.h"
#include "drawing/ForwardingSurface.h"
#include "drawing/ImageSurface.h"
#include "drawing/QtSurface.h"
#include "output/GhostscriptLibrary.h"
#include "output/ItemBox.h"
#include "output/MergedCard.h"
#include "output/QpdfCrypto.h"
#include "pictures/PictureFinder.h"
#include "system/OutputFile.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ghostscript/ierrors.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <exception>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr int kDotsPerInch = 1200;
constexpr int kFlattenDotsPerInch = 600;

QString opening(const QString& text) {
    constexpr qsizetype kShown = 20;
    const QStringList characters = TextCharacters(text, kShown + 1);
    if (characters.size() <= kShown) return characters.join(QString());
    return characters.mid(0, kShown).join(QString()) + QStringLiteral("…");
}

QString itemName(const CardDocument& doc, int slot) {
    const CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot)];
    return item.isLineOfText() ? opening(item.Text) : QString(item.Text);
}

QString millimetres(double mm) { return QString::number(mm, 'f', 1); }

// One layer of the card: only its pictures (Pictures), or everything else (Rest), on `page`;
// everything that measures, sets fonts, clips and places goes to `page` in both.
class LayerSurface : public ForwardingSurface {
public:
    enum class Layer { Pictures, Rest };
    LayerSurface(DrawingSurface& page, Layer layer)
        : ForwardingSurface(page), m_pictures(layer == Layer::Pictures) {}

    void drawPrepared(double x, double y, PreparedCharacters& line,
                      std::span<const double> offsets) override {
        if (!m_pictures) target().drawPrepared(x, y, line, offsets);
    }
    void drawText(double x, double y, const QString& text) override {
        if (!m_pictures) target().drawText(x, y, text);
    }
    void drawCharacters(double x, double y, const QStringList& characters,
                        std::span<const double> offsets) override {
        if (!m_pictures) target().drawCharacters(x, y, characters, offsets);
    }
    void drawColumn(double x, double y, const QStringList& cells,
                    std::span<const double> offsets) override {
        if (!m_pictures) target().drawColumn(x, y, cells, offsets);
    }
    void drawLine(double x1, double y1, double x2, double y2, std::uint32_t bgr) override {
        if (!m_pictures) target().drawLine(x1, y1, x2, y2, bgr);
    }
    void drawRect(double x1, double y1, double x2, double y2, std::uint32_t bgr) override {
        if (!m_pictures) target().drawRect(x1, y1, x2, y2, bgr);
    }
    void drawPicture(const Picture& picture, double x, double y) override {
        if (m_pictures) target().drawPicture(picture, x, y);
    }
    void drawPicture(const Picture& picture, double x, double y, double width,
                     double height) override {
        if (m_pictures) target().drawPicture(picture, x, y, width, height);
    }
    void fillShape(const QPainterPath& shape, std::uint32_t bgr) override {
        if (!m_pictures) target().fillShape(shape, bgr);
    }
    void fillRects(std::span<const QRectF> rects, std::uint32_t bgr) override {
        if (!m_pictures) target().fillRects(rects, bgr);
    }
    void fillModules(std::span<const std::uint8_t> dark, int modules, const QRectF& square,
                     std::span<const QRectF> rects, std::uint32_t bgr) override {
        if (!m_pictures) target().fillModules(dark, modules, square, rects, bgr);
    }
    // A layer is drawn on a page of its own: emptying or sizing stays with the page's owner.
    void clear() override {}
    void resize(double, double) override {}

private:
    bool m_pictures;
};

// Whether Qt's file holds anything see-through: a picture with an alpha channel (a soft mask)
// or a graphics state that paints at less than full opacity.
bool holdsTransparency(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Qt's graphics states say "/SMask /None"; a mask is a stream or a dictionary.
    static const QRegularExpression seeThrough(
        QStringLiteral(R"(/SMask\s*(\d|<<)|/(ca|CA)\s+0?\.\d)"));
    return seeThrough.match(QString::fromLatin1(file.readAll())).hasMatch();
}

// The card drawn with Qt on pages as large as the print-shop page or a little larger (Qt keeps
// page sizes in whole points), the trim `inset` mm from the top-left corner.
//
// PDF/X-1a has no transparency, and Ghostscript would make a page with any of it one picture,
// its text no longer text. With `flatten`, the pictures of each page (backgrounds and placed
// pictures, which are all that can be see-through) are first painted together at
// kFlattenDotsPerInch onto one opaque picture beneath everything, and the rest of the card (text,
// lines, QR codes and barcodes) is drawn over it as before.
bool drawWithQt(const QString& path, const PrintShopPage& page, int pages,
                const std::function<bool(int, DrawingSurface&, const CardPainter::Job&)>& drawCard,
                bool flatten, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("一時ファイルを作れません（") + path + QStringLiteral("）。");
        return false;
    }
    QPdfWriter writer(&file);
    writer.setResolution(kDotsPerInch);
    writer.setCreator(QStringLiteral("タヴリン"));
    // Ghostscript carries the title over; a PDF/X file must have one.
    writer.setTitle(QStringLiteral("入稿用PDF"));
    const QSizeF points(std::ceil(page.pageWidth() * kPointsPerMm),
                        std::ceil(page.pageHeight() * kPointsPerMm));
    writer.setPageLayout(
        QPageLayout(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch),
                    QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&writer)) {
        error = QStringLiteral("PDFを作り始められません。");
        return false;
    }
    QtSurface surface;
    surface.attachPainter(&painter, kDotsPerInch / 25.4, QtSurface::Device::Printer);
    CardPainter::Job job;
    job.order = CardPainter::Order::PrintedCell;
    job.originX = page.trimInset();
    job.originY = page.trimInset();
    job.cardWidth = page.trimWidth;
    job.cardHeight = page.trimHeight;
    job.bleed = PrintShopPage::kBleed;
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !writer.newPage()) {
            error = QStringLiteral("次のページを始められません。");
            return false;
        }
        bool drawn = false;
        if (flatten) {
            ImageSurface pictures(page.pageWidth(), page.pageHeight(), kFlattenDotsPerInch);
            LayerSurface picturesOnly(pictures, LayerSurface::Layer::Pictures);
            LayerSurface rest(surface, LayerSurface::Layer::Rest);
            drawn = drawCard(i, picturesOnly, job);
            if (drawn) {
                painter.save();
                painter.setRenderHint(QPainter::LosslessImageRendering, true);
                const double dots = kDotsPerInch / 25.4;
                painter.drawImage(QRectF(0, 0, page.pageWidth() * dots, page.pageHeight() * dots),
                                  pictures.image().convertToFormat(QImage::Format_RGB32));
                painter.restore();
                drawn = drawCard(i, rest, job);
            }
        } else {
            drawn = drawCard(i, surface, job);
        }
        if (!drawn) {
            surface.detachPainter();
            painter.end();
            return false;
        }
        if (page.marks)
            DrawJapaneseTrimMarks(surface, job.originX, job.originY, page.trimWidth,
                                  page.trimHeight);
    }
    surface.detachPainter();
    if (!painter.end() || !file.flush()) {
        error = QStringLiteral("一時ファイルを書き込めません（") + path + QStringLiteral("）。");
        return false;
    }
    return true;
}

// Rewrites every black given as RGB or grey (Qt writes "/CSp cs 0 0 0 scn" with /CSp the
// DeviceRGB) as pure K, so that the CMYK conversion, which would make it a rich black of all
// four inks, leaves it as the one ink a print shop expects for text and hairlines. Every other
// colour passes unchanged, to be converted through the profile.
class BlackAsK : public QPDFObjectHandle::TokenFilter {
public:
    BlackAsK(std::set<std::string> rgbNames, std::set<std::string> grayNames)
        : m_rgbNames(std::move(rgbNames)), m_grayNames(std::move(grayNames)) {}

    void handleToken(const QPDFTokenizer::Token& token) override {
        if (token.getType() != QPDFTokenizer::tt_word) {
            m_pending.push_back(token);
            return;
        }
        const std::string& op = token.getValue();
        std::vector<std::string> operands;
        for (const QPDFTokenizer::Token& t : m_pending)
            if (t.getType() != QPDFTokenizer::tt_space && t.getType() != QPDFTokenizer::tt_comment)
                operands.push_back(t.getValue());
        const bool fill = op == "rg" || op == "g" || op == "sc" || op == "scn";
        const bool stroke = op == "RG" || op == "G" || op == "SC" || op == "SCN";
        if ((op == "cs" || op == "CS") && operands.size() == 1)
            (op == "cs" ? m_fillSpace : m_strokeSpace) = operands.front();
        bool black = false;
        if (fill || stroke) {
            const std::string& space = fill ? m_fillSpace : m_strokeSpace;
            const bool rgb = op == "rg" || op == "RG" || m_rgbNames.count(space) > 0;
            const bool gray = op == "g" || op == "G" || m_grayNames.count(space) > 0;
            const std::size_t wanted = rgb ? 3 : gray ? 1 : 0;
            black = wanted > 0 && operands.size() == wanted;
            for (const std::string& v : operands) black = black && isZero(v);
        }
        if (black) {
            // Keep the whitespace before the operands, so that the operator stays apart from
            // what came before it.
            if (!m_pending.empty() && m_pending.front().getType() == QPDFTokenizer::tt_space)
                write(m_pending.front().getRawValue());
            write(fill ? "0 0 0 1 k" : "0 0 0 1 K");
        } else {
            for (const QPDFTokenizer::Token& t : m_pending) writeToken(t);
            writeToken(token);
        }
        m_pending.clear();
    }
    void handleEOF() override {
        for (const QPDFTokenizer::Token& t : m_pending) writeToken(t);
        m_pending.clear();
    }

private:
    static bool isZero(const std::string& v) {
        if (v.empty()) return false;
        char* end = nullptr;
        const double d = std::strtod(v.c_str(), &end);
        return end && *end == '\0' && d == 0;
    }
    std::set<std::string> m_rgbNames;
    std::set<std::string> m_grayNames;
    std::string m_fillSpace = "/DeviceGray";
    std::string m_strokeSpace = "/DeviceGray";
    std::vector<QPDFTokenizer::Token> m_pending;
};

QPDFObjectHandle boxOf(double left, double bottom, double right, double top) {
    return QPDFObjectHandle::newArray(std::vector<QPDFObjectHandle>{
        QPDFObjectHandle::newReal(left, 4), QPDFObjectHandle::newReal(bottom, 4),
        QPDFObjectHandle::newReal(right, 4), QPDFObjectHandle::newReal(top, 4)});
}

// Gives every page the exact media, trim and bleed boxes of `page`.
void setBoxes(QPDFPageObjectHelper& pdfPage, const PrintShopPage& page) {
    const double w = page.pageWidth() * kPointsPerMm;
    const double h = page.pageHeight() * kPointsPerMm;
    const double inset = page.trimInset() * kPointsPerMm;
    const double bleed = (page.trimInset() - PrintShopPage::kBleed) * kPointsPerMm;
    QPDFObjectHandle dict = pdfPage.getObjectHandle();
    dict.replaceKey("/MediaBox", boxOf(0, 0, w, h));
    dict.removeKey("/CropBox");
    dict.replaceKey("/TrimBox", boxOf(inset, inset, w - inset, h - inset));
    dict.replaceKey("/BleedBox", boxOf(bleed, bleed, w - bleed, h - bleed));
}

// Qt's page, a little taller than the exact page, has its top at Qt's height: every page is
// moved down onto the exact page, black is made pure K, and the boxes are set.
bool prepareForConversion(const QString& in, const QString& out, const PrintShopPage& page,
                          QString& error) {
    UseProgramCryptoInQpdf();
    try {
        QPDF pdf;
        pdf.processFile(in.toLocal8Bit().constData());
        const double exactHeight = page.pageHeight() * kPointsPerMm;
        for (QPDFPageObjectHelper& p : QPDFPageDocumentHelper(pdf).getAllPages()) {
            QPDFObjectHandle media = p.getObjectHandle().getKey("/MediaBox");
            const double qtHeight = media.isRectangle() ? media.getArrayAsRectangle().ury : 0;
            std::set<std::string> rgbNames{"/DeviceRGB"};
            std::set<std::string> grayNames{"/DeviceGray"};
            QPDFObjectHandle spaces = p.getAttribute("/Resources", false).getKey("/ColorSpace");
            if (spaces.isDictionary()) {
                for (const std::string& key : spaces.getKeys()) {
                    if (spaces.getKey(key).isNameAndEquals("/DeviceRGB"))
                        rgbNames.insert(key);
                    else if (spaces.getKey(key).isNameAndEquals("/DeviceGray"))
                        grayNames.insert(key);
                }
            }
            p.addContentTokenFilter(std::make_shared<BlackAsK>(rgbNames, grayNames));
            const std::string shift =
                "1 0 0 1 0 " + QString::number(exactHeight - qtHeight, 'f', 6).toStdString() +
                " cm\n";
            p.addPageContents(QPDFObjectHandle::newStream(&pdf, shift), true);
            setBoxes(p, page);
        }
        QPDFWriter writer(pdf, out.toLocal8Bit().constData());
        writer.write();
    } catch (const std::exception& e) {
        error =
            QStringLiteral("PDFを仕上げられません（%1）。").arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
    return true;
}

int collect(void* handle, const char* text, int length) {
    static_cast<std::string*>(handle)->append(text, static_cast<std::size_t>(length));
    return length;
}

// A PostScript string literal of `text`: every byte outside printable ASCII and the three
// special characters escaped in octal.
QByteArray postScriptString(const QByteArray& text) {
    QByteArray out("(");
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126 || c == '(' || c == ')' || c == '\\')
            out += '\\' + QByteArray::number(u, 8).rightJustified(3, '0');
        else
            out += c;
    }
    return out + ')';
}

// `text` as a PDF text string: UTF-16BE after its byte order mark.
QByteArray textString(const QString& text) {
    QByteArray bytes("\xFE\xFF");
    for (const QChar c : text) {
        bytes += static_cast<char>(c.unicode() >> 8);
        bytes += static_cast<char>(c.unicode() & 0xFF);
    }
    return postScriptString(bytes);
}

// The PDF/X-1a declarations: the version in the document information, and the output intent
// with the CMYK profile embedded.
QByteArray pdfxDefinitions() {
    const QByteArray profile = postScriptString(PrintShopProfilePath().toUtf8());
    const QByteArray description = postScriptString(PrintShopProfileDescription().toUtf8());
    return "[ /GTS_PDFXVersion (PDF/X-1a:2001) /GTS_PDFXConformance (PDF/X-1a:2001)\n"
           "  /Title " +
           textString(QStringLiteral("入稿用PDF")) +
           " /Trapped /False /DOCINFO pdfmark\n"
           "[/_objdef {icc_PDFX} /type /stream /OBJ pdfmark\n"
           "[{icc_PDFX} << /N 4 >> /PUT pdfmark\n"
           "[{icc_PDFX} " +
           profile +
           " (r) file /PUT pdfmark\n"
           "[/_objdef {OutputIntent_PDFX} /type /dict /OBJ pdfmark\n"
           "[{OutputIntent_PDFX} << /Type /OutputIntent /S /GTS_PDFX\n"
           "  /OutputCondition " +
           description + " /OutputConditionIdentifier (Custom) /Info " + description +
           "\n  /DestOutputProfile {icc_PDFX} >> /PUT pdfmark\n"
           "[{Catalog} << /OutputIntents [ {OutputIntent_PDFX} ] >> /PUT pdfmark\n";
}

// Ghostscript's PDF writer makes the PDF/X-1a file: every colour converted to CMYK through the
// profile (pure K stays pure K), pictures too, fonts embedded as subsets. Its older PDF reader
// (NEWPDF=false) is used because the newer one of Ghostscript 10.00 drops the Unicode map of
// Qt's fonts, and the text of the file could no longer be searched or copied.
bool convertToPdfx(const GhostscriptFunctions& gs, const QString& in, const QString& out,
                   const QString& definitions, QString& error) {
    const QByteArray profile = PrintShopProfilePath().toUtf8();
    const std::vector<QByteArray> args = {
        "tavrin",
        "-q",
        "-dNOPAUSE",
        "-dBATCH",
        "-dSAFER",
        "-dNEWPDF=false",
        "-sDEVICE=pdfwrite",
        "-dPDFX",
        "-dCompatibilityLevel=1.3",
        "-sColorConversionStrategy=CMYK",
        "-sProcessColorModel=DeviceCMYK",
        "-sOutputICCProfile=" + profile,
        "--permit-file-read=" + profile,
        "-dEmbedAllFonts=true",
        "-dSubsetFonts=true",
        "-dAutoRotatePages=/None",
        "-sOutputFile=" + out.toUtf8(),
        "-f",
        definitions.toUtf8(),
        in.toUtf8(),
    };
    std::vector<char*> argv;
    for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));

    void* instance = nullptr;
    if (gs.gsapi_new_instance(&instance, nullptr) < 0) {
        error = QStringLiteral("Ghostscriptを始められません。");
        return false;
    }
    std::string messages;
    gs.gsapi_set_stdio_with_handle(instance, nullptr, collect, collect, &messages);
    gs.gsapi_set_arg_encoding(instance, GS_ARG_ENCODING_UTF8);
    int code = gs.gsapi_init_with_args(instance, static_cast<int>(argv.size()), argv.data());
    const int exitCode = gs.gsapi_exit(instance);
    if (code == 0 || code == gs_error_Quit) code = exitCode;
    gs.gsapi_delete_instance(instance);
    if (code != 0 && code != gs_error_Quit) {
        error = QStringLiteral("CMYKのPDF/Xに変換できません（Ghostscript: %1）。")
                    .arg(QString::fromUtf8(messages).trimmed());
        return false;
    }
    return true;
}

// The boxes once more, exactly (Ghostscript writes them to its own precision), and the file
// written to `path` only when it is whole.
bool finish(const QString& in, const QString& path, const PrintShopPage& page, QString& error) {
    std::shared_ptr<Buffer> bytes;
    UseProgramCryptoInQpdf();
    try {
        QPDF pdf;
        pdf.processFile(in.toLocal8Bit().constData());
        for (QPDFPageObjectHelper& p : QPDFPageDocumentHelper(pdf).getAllPages()) setBoxes(p, page);
        QPDFWriter writer(pdf);
        writer.setOutputMemory();
        writer.write();
        bytes = writer.getBufferSharedPointer();
    } catch (const std::exception& e) {
        error =
            QStringLiteral("PDFを仕上げられません（%1）。").arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
    OutputFile file(path);
    const bool written = file.open() &&
                         file.write(reinterpret_cast<const char*>(bytes->getBuffer()),
                                    static_cast<qint64>(bytes->getSize())) ==
                             static_cast<qint64>(bytes->getSize()) &&
                         file.commit();
    if (!written) {
        error =
            QStringLiteral("PDFファイルを書き込めませんでした（") + path + QStringLiteral("）。");
        return false;
    }
    return true;
}

}  // namespace

QString PrintShopProfilePath() {
    return QStringLiteral("/usr/share/color/icc/ghostscript/default_cmyk.icc");
}

QString PrintShopProfileDescription() { return QStringLiteral("Artifex CMYK SWOP Profile"); }

void DrawJapaneseTrimMarks(DrawingSurface& surface, double x, double y, double w, double h) {
    constexpr double b = PrintShopPage::kBleed;
    constexpr double l = PrintShopPage::kMarkLength;
    surface.setLineStyle(DrawingSurface::LineStyle::Solid);
    // Each corner as seen from the top left: sx, sy the directions away from the card.
    const struct {
        double cx, cy, sx, sy;
    } corners[] = {{x, y, -1, -1}, {x + w, y, 1, -1}, {x + w, y + h, 1, 1}, {x, y + h, -1, 1}};
    for (const auto& c : corners) {
        const double bx = c.cx + c.sx * b;  // the bleed's corner
        const double by = c.cy + c.sy * b;
        // The inner line: the trim's edges carried out beyond the bleed.
        surface.drawLine(bx, c.cy, bx + c.sx * l, c.cy, 0);
        surface.drawLine(c.cx, by, c.cx, by + c.sy * l, 0);
        // The outer line: the bleed's corner.
        surface.drawLine(bx, by, bx + c.sx * l, by, 0);
        surface.drawLine(bx, by, bx, by + c.sy * l, 0);
    }
    // The centre marks: a cross beyond the bleed on each side's centre line.
    const double mx = x + w / 2;
    const double my = y + h / 2;
    const double half = l / 2;
    const double across = b + l / 2;  // from the trim to the cross's short arm
    surface.drawLine(mx, y - b, mx, y - b - l, 0);
    surface.drawLine(mx - half, y - across, mx + half, y - across, 0);
    surface.drawLine(mx, y + h + b, mx, y + h + b + l, 0);
    surface.drawLine(mx - half, y + h + across, mx + half, y + h + across, 0);
    surface.drawLine(x - b, my, x - b - l, my, 0);
    surface.drawLine(x - across, my - half, x - across, my + half, 0);
    surface.drawLine(x + w + b, my, x + w + b + l, my, 0);
    surface.drawLine(x + w + across, my - half, x + w + across, my + half, 0);
}

std::vector<ItemNearTrim> FindItemsNearTrim(const CardDocument& doc, const CharLayout& layout,
                                            const PictureFinder& pictures, double trimWidth,
                                            double trimHeight) {
    std::vector<ItemNearTrim> near;
    for (int slot = 1; slot <= doc.ItemCount; ++slot) {
        const CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot)];
        if (item.isBackground()) continue;
        const std::optional<QRectF> box =
            ItemBox(item, layout, slot, pictures, trimWidth, trimHeight);
        if (!box) continue;
        const double distance = std::min(
            {box->left(), box->top(), trimWidth - box->right(), trimHeight - box->bottom()});
        // A hair below the margin, so that an item placed exactly 3 mm in is not listed.
        if (distance < PrintShopPage::kSafeMargin - 1e-6) near.push_back({slot, *box, distance});
    }
    return near;
}

QString ItemNearTrimDescription(const CardDocument& doc, const ItemNearTrim& item) {
    const QString where =
        item.distance >= 0
            ? QStringLiteral("comes within %1 mm of the trim").arg(millimetres(item.distance))
            : QStringLiteral("reaches %1 mm beyond the trim").arg(millimetres(-item.distance));
    return QStringLiteral("%1item %2: \"%3\" %4 (keep %5 mm inside)")
        .arg(doc.ShowingBack ? QStringLiteral("back ") : QString(), QString::number(item.slot),
             itemName(doc, item.slot), where, millimetres(PrintShopPage::kSafeMargin));
}

QString ItemNearTrimCaption(const CardDocument& doc, const ItemNearTrim& item) {
    const QString where =
        item.distance >= 0
            ? QStringLiteral("仕上がり線まで %1 mm").arg(millimetres(item.distance))
            : QStringLiteral("仕上がり線から %1 mm はみ出し").arg(millimetres(-item.distance));
    return QStringLiteral("%1項目%2「%3」 %4")
        .arg(doc.ShowingBack ? QStringLiteral("裏の") : QString(), QString::number(item.slot),
             itemName(doc, item.slot), where);
}

bool WritePrintShopPdf(const QString& path, const PrintShopPage& page, int pages,
                       const std::function<bool(int page, DrawingSurface& surface,
                                                const CardPainter::Job& job)>& drawCard,
                       QString& error) {
    error.clear();
    if (!(page.trimWidth > 0 && page.trimHeight > 0) || pages < 1) {
        error = QStringLiteral("仕上がりサイズかページ数が正しくありません。");
        return false;
    }
    // Before anything is drawn: without Ghostscript there is nothing to make.
    const GhostscriptFunctions* gs = GhostscriptLibrary().get();
    if (!gs) {
        error = GhostscriptLibraryMessage();
        return false;
    }
    QTemporaryDir work;
    if (!work.isValid()) {
        error = QStringLiteral("一時フォルダーを作れません。");
        return false;
    }
    const QString drawn = work.filePath(QStringLiteral("drawn.pdf"));
    const QString prepared = work.filePath(QStringLiteral("prepared.pdf"));
    const QString definitions = work.filePath(QStringLiteral("pdfx.ps"));
    const QString converted = work.filePath(QStringLiteral("converted.pdf"));
    if (!drawWithQt(drawn, page, pages, drawCard, false, error)) return false;
    if (holdsTransparency(drawn) && !drawWithQt(drawn, page, pages, drawCard, true, error))
        return false;
    if (!prepareForConversion(drawn, prepared, page, error)) return false;
    QFile defs(definitions);
    if (!defs.open(QIODevice::WriteOnly) || defs.write(pdfxDefinitions()) < 0 || !defs.flush()) {
        error =
            QStringLiteral("一時ファイルを書き込めません（") + definitions + QStringLiteral("）。");
        return false;
    }
    defs.close();
    if (!QFile::exists(PrintShopProfilePath())) {
        error = QStringLiteral("CMYKのカラープロファイルが見つかりません（") +
                PrintShopProfilePath() + QStringLiteral("）。");
        return false;
    }
    if (!convertToPdfx(*gs, prepared, converted, definitions, error)) return false;
    return finish(converted, path, page, error);
}

namespace {

// The front, and the back when the card has one, each shown and laid out: `layout` is the side
// shown, the other side is laid out here.
struct PrintShopSides {
    std::vector<CardDocument> docs;
    std::vector<std::unique_ptr<CharLayout>> layouts;
};

PrintShopSides SidesOf(const CardDocument& doc, const CharLayout& layout) {
    PrintShopSides sides;
    for (const bool back : {false, true}) {
        if (back && !doc.HasBack()) break;
        CardDocument side = doc;
        side.ShowSide(back);
        auto sideLayout = std::make_unique<CharLayout>(layout);
        if (back != doc.ShowingBack) {
            QtSurface measuring;
            LayoutItemsQuietly(side, *sideLayout, measuring);
        }
        sides.docs.push_back(std::move(side));
        sides.layouts.push_back(std::move(sideLayout));
    }
    return sides;
}

}  // namespace

bool WritePrintShopCard(const QString& path, const PrintShopPage& page, const CardDocument& doc,
                        const CharLayout& layout, Prompter& prompter, const PictureFinder& pictures,
                        QString& error) {
    const PictureFinder once = pictures.loadingOnce();
    PictureReports reports;
    // Page 1 is the front and page 2 the back, whichever side is shown.
    const PrintShopSides sides = SidesOf(doc, layout);
    return WritePrintShopPdf(
        path, page, static_cast<int>(sides.docs.size()),
        [&](int p, DrawingSurface& surface, const CardPainter::Job& base) {
            const auto k = static_cast<std::size_t>(p);
            CardPainter::Job job = base;
            job.defaultFontName = doc.ItemDefaults.FontName;
            job.pictureReports = &reports;
            CardPainter(sides.docs[k], *sides.layouts[k], surface, prompter, once).paint(job);
            return true;
        },
        error);
}

bool WritePrintShopMerge(
    const QString& path, const PrintShopPage& page, const CardDocument& doc,
    const CharLayout& layout, const MergeData& data, int firstRow, int lastRow, Prompter& prompter,
    const PictureFinder& pictures, DrawingSurface& measuring, QString& error,
    const std::function<void(int row, const CardDocument& filled,
                             const std::vector<ItemNearTrim>& items)>& nearTrim) {
    // Each side a card of its own, filled with the same row: front and back pages alternate.
    const PrintShopSides sides = SidesOf(doc, layout);
    std::vector<std::unique_ptr<MergedCard>> cards;
    for (std::size_t k = 0; k < sides.docs.size(); ++k)
        cards.push_back(
            std::make_unique<MergedCard>(sides.docs[k], *sides.layouts[k], data, measuring));
    const int perRow = static_cast<int>(cards.size());
    const PictureFinder once = pictures.loadingOnce();
    if (nearTrim) {
        for (int row = firstRow; row <= lastRow; ++row) {
            for (const auto& card : cards) {
                card->fill(row, row - firstRow);
                nearTrim(row, card->document(),
                         FindItemsNearTrim(card->document(), card->layout(), once, page.trimWidth,
                                           page.trimHeight));
            }
        }
    }
    PictureReports reports;
    return WritePrintShopPdf(
        path, page, (lastRow - firstRow + 1) * perRow,
        [&](int p, DrawingSurface& surface, const CardPainter::Job& base) {
            const int index = p / perRow;
            MergedCard& card = *cards[static_cast<std::size_t>(p % perRow)];
            card.fill(firstRow + index, index);
            CardPainter::Job job = base;
            job.defaultFontName = doc.ItemDefaults.FontName;
            // Each picture file is decoded once for the file and reported once.
            job.pictureReports = &reports;
            CardPainter(card.document(), card.layout(), surface, prompter, once).paint(job);
            return true;
        },
        error);
}
