#include "output/PdfPageComposer.h"

#include "drawing/ForwardingSurface.h"
#include "drawing/GlyphSink.h"
#include "drawing/QtSurface.h"
#include "output/PdfGlyphText.h"
#include "output/QpdfCrypto.h"
#include "output/ScaledSurface.h"
#include "pictures/Picture.h"

#include <QBuffer>
#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

constexpr int kDotsPerInch = 1200;
constexpr double kPointsPerMm = 72.0 / 25.4;

// A number for a content stream: points to a ten-thousandth (3.5e-5 mm), no trailing zeros.
std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", v);
    std::string s(text);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

QPDFObjectHandle box(double widthPt, double heightPt) {
    QPDFObjectHandle a = QPDFObjectHandle::newArray();
    a.appendItem(QPDFObjectHandle::newInteger(0));
    a.appendItem(QPDFObjectHandle::newInteger(0));
    a.appendItem(QPDFObjectHandle::newReal(widthPt, 3));
    a.appendItem(QPDFObjectHandle::newReal(heightPt, 3));
    return a;
}

bool embedsFont(QPDFObjectHandle descriptor) {
    return descriptor.isDictionary() &&
           (descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") ||
            descriptor.hasKey("/FontFile3"));
}

// Six capital letters for the subset of `font`, different for every font of the document.
std::string subsetTag(QPDFObjGen font, int serial) {
    unsigned long long h = 1469598103934665603ull;
    for (unsigned long long v : {static_cast<unsigned long long>(font.getObj()),
                                 static_cast<unsigned long long>(font.getGen()),
                                 static_cast<unsigned long long>(serial)}) {
        h ^= v;
        h *= 1099511628211ull;
    }
    std::string tag(6, 'A');
    // The serial's own letters at the end keep two fonts' tags apart whatever the hash gives.
    for (int k = 0; k < 3; ++k) {
        tag[static_cast<std::size_t>(k)] = static_cast<char>('A' + h % 26);
        h /= 26;
    }
    int s = serial;
    for (int k = 5; k >= 3; --k) {
        tag[static_cast<std::size_t>(k)] = static_cast<char>('A' + s % 26);
        s /= 26;
    }
    return tag;
}

bool hasTag(QPDFObjectHandle name) {
    if (!name.isName()) return false;
    const std::string n = name.getName();  // "/ABCDEF+Name"
    if (n.size() < 9 || n[7] != '+') return false;
    for (std::size_t k = 1; k <= 6; ++k)
        if (n[k] < 'A' || n[k] > 'Z') return false;
    return true;
}

// "/TAG+Name" for `name`, in place of any tag it has (Qt names some descriptors with a tag of
// its own), so that a font is never named with two.
std::string tagged(const std::string& tag, QPDFObjectHandle name) {
    std::string base = name.isName() ? name.getName() : std::string("/Font");
    base.erase(0, hasTag(name) ? 8 : 1);
    return "/" + tag + "+" + base;
}

// Names every embedded subset "ABCDEF+Name", in the font, its descendant and the descriptor.
void tagFontSubsets(QPDF& pdf) {
    int serial = 0;
    for (QPDFObjectHandle font : pdf.getAllObjects()) {
        if (!font.isDictionary() || !font.getKey("/Type").isNameAndEquals("/Font")) continue;
        if (font.getKey("/Subtype").isNameAndEquals("/CIDFontType0") ||
            font.getKey("/Subtype").isNameAndEquals("/CIDFontType2"))
            continue;  // named with its Type0 parent
        QPDFObjectHandle named = font;
        if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
            QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
            if (!descendants.isArray() || descendants.getArrayNItems() < 1) continue;
            named = descendants.getArrayItem(0);
        }
        QPDFObjectHandle descriptor = named.getKey("/FontDescriptor");
        if (!embedsFont(descriptor) || hasTag(named.getKey("/BaseFont"))) continue;
        const std::string tag = subsetTag(font.getObjGen(), serial++);
        if (named.getObjGen() != font.getObjGen())
            named.replaceKey("/BaseFont",
                             QPDFObjectHandle::newName(tagged(tag, named.getKey("/BaseFont"))));
        font.replaceKey("/BaseFont",
                        QPDFObjectHandle::newName(tagged(tag, font.getKey("/BaseFont"))));
        descriptor.replaceKey(
            "/FontName", QPDFObjectHandle::newName(tagged(tag, descriptor.getKey("/FontName"))));
    }
}

// Page `page` of Qt's document as a form object of its own size, its content kept as Qt
// compressed it.
QPDFObjectHandle formOfPage(QPDFPageObjectHelper page) {
    QPDFObjectHandle dict = page.getObjectHandle();
    QPDFObjectHandle contents = dict.getKey("/Contents");
    if (!contents.isStream()) return page.getFormXObjectForPage(false);
    QPDFObjectHandle formDict = contents.getDict();
    formDict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    formDict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    formDict.replaceKey("/BBox", dict.getKey("/MediaBox").shallowCopy());
    formDict.replaceKey("/Resources", dict.getKey("/Resources"));
    return contents;
}

}  // namespace

// What a drawing is drawn on: Qt's page for the drawing (through the scale correction), begun
// only when something is drawn on it, a grid of modules set aside as an image mask and an
// opaque bitmap picture as an image of its own.
class PdfPageComposer::Surface : public ForwardingSurface {
public:
    Surface(PdfPageComposer& composer, DrawingSurface& target, double originX, double originY)
        : ForwardingSurface(target), m_composer(composer), m_originX(originX), m_originY(originY) {}

    // From now on draws drawing `drawing`, unclipped.
    void beginDrawing(int drawing) {
        m_drawing = drawing;
        m_clipped = false;
    }

    // The drawing's page is Qt's, made and sized by the composer.
    void clear() override {}
    void resize(double, double) override {}

    void setPlacement(const QTransform& placement) override {
        m_placement = placement;
        target().setPlacement(placement);
    }
    QTransform placement() const override { return m_placement; }

    void drawPrepared(double x, double y, PreparedCharacters& line,
                      std::span<const double> offsets) override {
        beginText();
        target().drawPrepared(x, y, line, offsets);
    }
    void drawText(double x, double y, const QString& text) override {
        beginText();
        target().drawText(x, y, text);
    }
    void drawCharacters(double x, double y, const QStringList& characters,
                        std::span<const double> offsets) override {
        beginText();
        target().drawCharacters(x, y, characters, offsets);
    }
    void drawColumn(double x, double y, const QStringList& cells,
                    std::span<const double> offsets) override {
        beginText();
        target().drawColumn(x, y, cells, offsets);
    }
    // Lines and outlines are written by the composer with its text (a line's underline over
    // the text just drawn, a page's frames and cut marks): no page of Qt's for them. Only
    // where the drawing draws on Qt's page now do they go there too, after what Qt drew.
    void drawLine(double x1, double y1, double x2, double y2, std::uint32_t bgr) override {
        if (!m_composer.drawsOnQt(m_drawing)) {
            LinesToText toText(*this);
            target().drawLine(x1, y1, x2, y2, bgr);
            return;
        }
        ready();
        target().drawLine(x1, y1, x2, y2, bgr);
    }
    void drawRect(double x1, double y1, double x2, double y2, std::uint32_t bgr) override {
        if (!m_composer.drawsOnQt(m_drawing)) {
            LinesToText toText(*this);
            target().drawRect(x1, y1, x2, y2, bgr);
            return;
        }
        ready();
        target().drawRect(x1, y1, x2, y2, bgr);
    }
    void drawPicture(const Picture& picture, double x, double y) override {
        const QSizeF natural = picture.naturalSize();
        if (drawBitmap(picture, x, y, natural.width(), natural.height())) return;
        ready();
        target().drawPicture(picture, x, y);
    }
    void drawPicture(const Picture& picture, double x, double y, double width,
                     double height) override {
        if (drawBitmap(picture, x, y, width, height)) return;
        ready();
        target().drawPicture(picture, x, y, width, height);
    }
    void fillShape(const QPainterPath& shape, std::uint32_t bgr) override {
        ready();
        target().fillShape(shape, bgr);
    }
    void fillRects(std::span<const QRectF> rects, std::uint32_t bgr) override {
        ready();
        target().fillRects(rects, bgr);
    }
    // The grid becomes an image mask of one bit a module, where the scale correction puts the
    // square; a grid clipped by the drawing's clip (a code across the card's edge) is kept
    // within the drawing's own clip when it is placed.
    void fillModules(std::span<const std::uint8_t> dark, int modules, const QRectF& square,
                     std::span<const QRectF> rects, std::uint32_t bgr) override {
        // A drawing turned or moved by its placement (a portrait card in its cell) keeps Qt's
        // rectangles, which the placement turns with the rest of the card.
        if (!m_placement.isIdentity()) {
            ready();
            target().fillRects(rects, bgr);
            return;
        }
        Mask mask;
        mask.dark.assign(dark.begin(), dark.end());
        mask.modules = modules;
        mask.x = x(square.x());
        mask.y = y(square.y());
        mask.side = m_composer.m_scaleX * square.width();
        mask.sideY = m_composer.m_scaleY * square.height();
        mask.color = bgr;
        if (m_clipped) {
            mask.clipped = true;
            mask.clip =
                QRectF(QPointF(x(m_clip[0]), y(m_clip[1])), QPointF(x(m_clip[2]), y(m_clip[3])))
                    .normalized();
        }
        m_composer.addMask(m_drawing, std::move(mask));
    }
    // The Qt surface keeps the clip for the text it hands over, whatever page Qt draws on.
    void clipTo(double x1, double y1, double x2, double y2) override {
        m_clip = {x1, y1, x2, y2};
        m_clipped = true;
        target().clipTo(x1, y1, x2, y2);
    }
    void unclip() override {
        m_clipped = false;
        target().unclip();
    }

    // Qt's page of the drawing, begun now when it is not yet, with the drawing's clip.
    void ready() {
        if (!m_composer.ensureQtPart(m_drawing)) return;
        target().unclip();
        if (m_clipped) target().clipTo(m_clip[0], m_clip[1], m_clip[2], m_clip[3]);
    }
    int drawing() const { return m_drawing; }

private:
    // Text goes to the composer's own text where the Qt surface hands it over, and to Qt's
    // page (made ready as the Qt surface asks) where it does not.
    void beginText() { m_composer.m_textSurface = this; }
    // While it lives, the line drawn is handed to the composer's text.
    struct LinesToText {
        explicit LinesToText(Surface& surface) : composer(surface.m_composer) {
            surface.beginText();
            composer.m_linesToText = true;
        }
        ~LinesToText() { composer.m_linesToText = false; }
        PdfPageComposer& composer;
    };
    // An opaque bitmap drawn upright, at its place and size, set aside as an image of its own;
    // false for anything else (a vector picture, a mirrored or transparent bitmap, a picture
    // turned by the placement), which Qt draws.
    bool drawBitmap(const Picture& picture, double px, double py, double width, double height) {
        const QImage* image = picture.bitmap();
        if (!image || image->isNull() || !m_placement.isIdentity() || !(width > 0) ||
            !(height > 0) || width > QtSurface::kFarthestMm || height > QtSurface::kFarthestMm ||
            !(std::fabs(px) < QtSurface::kFarthestMm) || !(std::fabs(py) < QtSurface::kFarthestMm))
            return false;
        if (image->depth() == 1 || !isOpaque(*image)) return false;
        Bitmap bitmap;
        bitmap.x = x(px);
        bitmap.y = y(py);
        bitmap.width = m_composer.m_scaleX * width;
        bitmap.height = m_composer.m_scaleY * height;
        // A clip that cuts nothing of the picture (the card's, around a picture within it) is
        // left out.
        if (m_clipped) {
            bitmap.clip =
                QRectF(QPointF(x(m_clip[0]), y(m_clip[1])), QPointF(x(m_clip[2]), y(m_clip[3])))
                    .normalized();
            bitmap.clipped =
                !bitmap.clip.contains(QRectF(bitmap.x, bitmap.y, bitmap.width, bitmap.height));
        }
        m_composer.addBitmap(m_drawing, *image, bitmap);
        return true;
    }
    static bool isOpaque(const QImage& image) {
        if (!image.hasAlphaChannel()) return true;
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < argb.height(); ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(row));
            for (int col = 0; col < argb.width(); ++col)
                if (qAlpha(line[col]) != 255) return false;
        }
        return true;
    }
    double x(double v) const { return m_originX + m_composer.m_scaleX * (v - m_originX); }
    double y(double v) const { return m_originY + m_composer.m_scaleY * (v - m_originY); }

    PdfPageComposer& m_composer;
    double m_originX, m_originY;
    int m_drawing = -1;
    bool m_clipped = false;
    std::array<double, 4> m_clip{};
    QTransform m_placement;
};

// Where the Qt surface hands the composer the glyph runs of the drawing being drawn.
class PdfPageComposer::TextSink : public GlyphSink {
public:
    explicit TextSink(PdfPageComposer& composer) : m_composer(composer) {}
    bool takesFont(const QRawFont& font) override {
        return m_composer.m_textSurface && m_composer.m_text->takesFont(font);
    }
    void takeRun(const GlyphRunCapture& run) override {
        if (!m_composer.m_textSurface) return;
        beginPiece();
        m_composer.m_text->addRun(run);
    }
    bool takesLines() override { return m_composer.m_linesToText && m_composer.m_textSurface; }
    void takeLine(const LineCapture& line) override {
        if (!m_composer.m_textSurface) return;
        beginPiece();
        m_composer.m_text->addLine(line);
    }
    void beforePainting() override {
        if (m_composer.m_textSurface) m_composer.m_textSurface->ready();
    }

private:
    // A piece of the composer's text as the last part of the drawing drawn, begun unless it is.
    void beginPiece() {
        Drawing& d =
            m_composer.m_drawings[static_cast<std::size_t>(m_composer.m_textSurface->drawing())];
        if (d.parts.empty() || d.parts.back().text < 0)
            d.parts.push_back({-1, -1, -1, m_composer.m_text->beginPiece()});
    }

    PdfPageComposer& m_composer;
};

PdfPageComposer::PdfPageComposer(double scaleX, double scaleY, double originX, double originY)
    : m_scaleX(scaleX),
      m_scaleY(scaleY),
      m_originX(originX),
      m_originY(originY),
      m_buffer(std::make_unique<QBuffer>(&m_qtBytes)),
      m_surface(std::make_unique<QtSurface>()),
      m_text(std::make_unique<PdfGlyphText>()),
      m_textSink(std::make_unique<TextSink>(*this)) {
    m_surface->setGlyphSink(m_textSink.get());
    // Text handed over before Qt's first page is measured in the same device units as Qt's.
    m_surface->attachPainter(nullptr, kDotsPerInch / 25.4, QtSurface::Device::Printer);
    DrawingSurface* card = m_surface.get();
    DrawingSurface* page = m_surface.get();
    if (m_scaleX != 1 || m_scaleY != 1) {
        m_cardScaled = std::make_unique<ScaledSurface>(*m_surface, 0, 0, m_scaleX, m_scaleY);
        m_pageScaled =
            std::make_unique<ScaledSurface>(*m_surface, m_originX, m_originY, m_scaleX, m_scaleY);
        card = m_cardScaled.get();
        page = m_pageScaled.get();
    }
    m_cardSurface = std::make_unique<Surface>(*this, *card, 0, 0);
    m_pageSurface = std::make_unique<Surface>(*this, *page, m_originX, m_originY);
}

PdfPageComposer::~PdfPageComposer() {
    m_surface->detachPainter();
    if (m_painter.isActive()) m_painter.end();
}

int PdfPageComposer::newQtPage(double widthMm, double heightMm) {
    // Whole points that hold the drawing: the placement clips it to its own size.
    const double w = std::max(1.0, std::ceil(widthMm * kPointsPerMm));
    const double h = std::max(1.0, std::ceil(heightMm * kPointsPerMm));
    const QPageLayout layout(QPageSize(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Point,
                                       QString(), QPageSize::ExactMatch),
                             w > h ? QPageLayout::Landscape : QPageLayout::Portrait,
                             QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    if (!m_writer) {
        m_buffer->open(QIODevice::WriteOnly);
        m_writer = std::make_unique<QPdfWriter>(m_buffer.get());
        m_writer->setResolution(kDotsPerInch);
        m_writer->setTitle(QStringLiteral("タヴリン"));
        m_writer->setCreator(QStringLiteral("タヴリン"));
        m_writer->setPageLayout(layout);
        m_painter.begin(m_writer.get());
        m_surface->attachPainter(&m_painter, kDotsPerInch / 25.4, QtSurface::Device::Printer);
    } else {
        m_writer->setPageLayout(layout);
        m_writer->newPage();
    }
    m_qtPages.push_back(heightMm);
    return static_cast<int>(m_qtPages.size()) - 1;
}

bool PdfPageComposer::drawsOnQt(int drawing) const {
    const std::vector<Part>& parts = m_drawings[static_cast<std::size_t>(drawing)].parts;
    return !parts.empty() && parts.back().qtPage >= 0 &&
           parts.back().qtPage == static_cast<int>(m_qtPages.size()) - 1;
}

bool PdfPageComposer::ensureQtPart(int drawing) {
    if (drawsOnQt(drawing)) return false;
    Drawing& d = m_drawings[static_cast<std::size_t>(drawing)];
    d.parts.push_back({newQtPage(d.widthMm, d.heightMm), -1});
    return true;
}

void PdfPageComposer::addMask(int drawing, Mask mask) {
    m_masks.push_back(std::move(mask));
    m_drawings[static_cast<std::size_t>(drawing)].parts.push_back(
        {-1, static_cast<int>(m_masks.size()) - 1});
}

void PdfPageComposer::addBitmap(int drawing, const QImage& image, Bitmap bitmap) {
    bitmap.image = -1;
    for (std::size_t i = 0; i < m_images.size(); ++i)
        if (m_images[i].cacheKey() == image.cacheKey()) bitmap.image = static_cast<int>(i);
    if (bitmap.image < 0) {
        m_images.push_back(image);
        bitmap.image = static_cast<int>(m_images.size()) - 1;
    }
    m_bitmaps.push_back(bitmap);
    m_drawings[static_cast<std::size_t>(drawing)].parts.push_back(
        {-1, -1, static_cast<int>(m_bitmaps.size()) - 1});
}

void PdfPageComposer::beginPage(double widthMm, double heightMm) {
    m_pages.push_back({widthMm, heightMm, {}});
    m_openPageDrawing = -1;
}

void PdfPageComposer::drawOnPage(const PageComposer::Draw& draw) {
    if (m_pages.empty()) beginPage(210, 297);
    Page& page = m_pages.back();
    if (m_openPageDrawing < 0) {
        m_drawings.push_back({page.widthMm, page.heightMm, {}});
        m_openPageDrawing = static_cast<int>(m_drawings.size()) - 1;
        page.placements.push_back({m_openPageDrawing, 0, 0, false});
    }
    m_pageSurface->beginDrawing(m_openPageDrawing);
    draw(*m_pageSurface, 0, 0);
}

int PdfPageComposer::addDrawing(double widthMm, double heightMm, const PageComposer::Draw& draw) {
    m_drawings.push_back({widthMm * m_scaleX, heightMm * m_scaleY, {}});
    const int drawing = static_cast<int>(m_drawings.size()) - 1;
    m_cardSurface->beginDrawing(drawing);
    draw(*m_cardSurface, 0, 0);
    return drawing;
}

void PdfPageComposer::place(int drawing, double x, double y) {
    if (m_pages.empty()) beginPage(210, 297);
    m_pages.back().placements.push_back({drawing, m_originX + m_scaleX * (x - m_originX),
                                         m_originY + m_scaleY * (y - m_originY), true});
    m_openPageDrawing = -1;
}

DrawingSurface& PdfPageComposer::cardSurface() { return *m_cardSurface; }
DrawingSurface& PdfPageComposer::pageSurface() { return *m_pageSurface; }

bool PdfPageComposer::finish(QByteArray& pdf) {
    m_surface->detachPainter();
    if (m_painter.isActive() && !m_painter.end()) {
        m_error = QStringLiteral("PDFの文書を作れませんでした。");
        return false;
    }
    m_writer.reset();
    m_buffer->close();
    try {
        return assemble(pdf);
    } catch (const std::exception& e) {
        m_error = QStringLiteral("PDFの文書を組み立てられませんでした（") +
                  QString::fromLocal8Bit(e.what()) + QStringLiteral("）。");
        return false;
    }
}

namespace {

// A grid of modules as a 1-bit image mask: a set bit is a dark module, painted in the colour
// in force.
QPDFObjectHandle maskImage(QPDF& doc, const std::vector<std::uint8_t>& dark, int modules) {
    const std::size_t rowBytes = (static_cast<std::size_t>(modules) + 7) / 8;
    std::string bits(rowBytes * static_cast<std::size_t>(modules), '\0');
    for (int row = 0; row < modules; ++row)
        for (int col = 0; col < modules; ++col)
            if (dark[static_cast<std::size_t>(row) * modules + col])
                bits[static_cast<std::size_t>(row) * rowBytes + col / 8] |=
                    static_cast<char>(0x80 >> (col % 8));
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&doc, bits);
    QPDFObjectHandle dict = image.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(modules));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(modules));
    dict.replaceKey("/ImageMask", QPDFObjectHandle::newBool(true));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(1));
    QPDFObjectHandle decode = QPDFObjectHandle::newArray();
    decode.appendItem(QPDFObjectHandle::newInteger(1));
    decode.appendItem(QPDFObjectHandle::newInteger(0));
    dict.replaceKey("/Decode", decode);
    return image;
}

// An opaque picture's pixels as an 8-bit RGB image, row by row from the top.
QPDFObjectHandle rgbImage(QPDF& doc, const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    std::string samples;
    samples.reserve(static_cast<std::size_t>(image.width()) * image.height() * 3);
    for (int row = 0; row < image.height(); ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(row));
        for (int col = 0; col < image.width(); ++col) {
            samples.push_back(static_cast<char>(qRed(line[col])));
            samples.push_back(static_cast<char>(qGreen(line[col])));
            samples.push_back(static_cast<char>(qBlue(line[col])));
        }
    }
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&doc, samples);
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
    dict.replaceKey("/Width", QPDFObjectHandle::newInteger(image.width()));
    dict.replaceKey("/Height", QPDFObjectHandle::newInteger(image.height()));
    dict.replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceRGB"));
    dict.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
    return stream;
}

// The document's information as Qt's writer gives its own: the program as title and creator,
// and the local time the document was made, with its offset from UTC.
QPDFObjectHandle documentInfo(QPDF& doc) {
    const QDateTime now = QDateTime::currentDateTime();
    const int offset = now.offsetFromUtc() / 60;
    char zone[16] = "Z";
    if (offset != 0)
        std::snprintf(zone, sizeof zone, "%c%02d'%02d'", offset < 0 ? '-' : '+',
                      std::abs(offset) / 60, std::abs(offset) % 60);
    const std::string made =
        "D:" + now.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString() + zone;
    const std::string program = QStringLiteral("タヴリン").toStdString();
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(made));
    info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(program));
    info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(program));
    info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(program));
    return doc.makeIndirectObject(info);
}

std::string colorOperator(std::uint32_t bgr) {
    return number((bgr & 0xff) / 255.0) + " " + number(((bgr >> 8) & 0xff) / 255.0) + " " +
           number(((bgr >> 16) & 0xff) / 255.0) + " rg ";
}

}  // namespace

bool PdfPageComposer::assemble(QByteArray& pdf) {
    UseProgramCryptoInQpdf();
    QPDF doc;
    doc.setSuppressWarnings(true);
    QPDFPageDocumentHelper pages(doc);
    std::vector<QPDFObjectHandle> forms;
    std::vector<double> formHeights;  // points
    if (!m_qtPages.empty()) {
        doc.processMemoryFile("drawings", m_qtBytes.constData(),
                              static_cast<std::size_t>(m_qtBytes.size()));
        std::vector<QPDFPageObjectHelper> drawn = pages.getAllPages();
        if (drawn.size() != m_qtPages.size()) {
            m_error = QStringLiteral("PDFの文書を作れませんでした（描いたページが足りません）。");
            return false;
        }
        for (QPDFPageObjectHelper& page : drawn) {
            QPDFObjectHandle media = page.getObjectHandle().getKey("/MediaBox");
            formHeights.push_back(media.getArrayItem(3).getNumericValue() -
                                  media.getArrayItem(1).getNumericValue());
            forms.push_back(formOfPage(page));
        }
        for (QPDFPageObjectHelper& page : drawn) pages.removePage(page);
    } else {
        doc.emptyPDF();
    }
    std::vector<QPDFObjectHandle> masks;
    masks.reserve(m_masks.size());
    for (const Mask& mask : m_masks) masks.push_back(maskImage(doc, mask.dark, mask.modules));
    std::vector<QPDFObjectHandle> images;
    images.reserve(m_images.size());
    for (const QImage& image : m_images) images.push_back(rgbImage(doc, image));
    m_text->writeFonts(doc);
    std::vector<QPDFObjectHandle> texts;  // by piece, made when first placed

    for (const Page& page : m_pages) {
        const double pageHeight = page.heightMm * kPointsPerMm;
        std::string content;
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        for (const Placement& p : page.placements) {
            const Drawing& drawing = m_drawings[static_cast<std::size_t>(p.drawing)];
            if (drawing.parts.empty()) continue;
            const double x = p.x * kPointsPerMm;
            const double top = pageHeight - p.y * kPointsPerMm;  // the drawing's top edge
            content += "q\n";
            if (p.clipped)
                content += number(x) + " " + number(top - drawing.heightMm * kPointsPerMm) + " " +
                           number(drawing.widthMm * kPointsPerMm) + " " +
                           number(drawing.heightMm * kPointsPerMm) + " re W n\n";
            for (const Part& part : drawing.parts) {
                if (part.qtPage >= 0) {
                    const auto k = static_cast<std::size_t>(part.qtPage);
                    const std::string name = "/D" + std::to_string(part.qtPage);
                    xobjects.replaceKey(name, forms[k]);
                    content += "q 1 0 0 1 " + number(x) + " " + number(top - formHeights[k]) +
                               " cm " + name + " Do Q\n";
                } else if (part.text >= 0) {
                    const auto k = static_cast<std::size_t>(part.text);
                    if (texts.size() <= k) texts.resize(k + 1, QPDFObjectHandle::newNull());
                    // Sized as Qt's page of the drawing would be: whole points.
                    const double w = std::max(1.0, std::ceil(drawing.widthMm * kPointsPerMm));
                    const double h = std::max(1.0, std::ceil(drawing.heightMm * kPointsPerMm));
                    if (texts[k].isNull())
                        texts[k] = doc.makeIndirectObject(m_text->form(doc, part.text, w, h));
                    // Numbered on after Qt's pages: every form of a drawing is a /D.
                    const std::string name =
                        "/D" +
                        std::to_string(m_qtPages.size() + static_cast<std::size_t>(part.text));
                    xobjects.replaceKey(name, texts[k]);
                    content += "q 1 0 0 1 " + number(x) + " " + number(top - h) + " cm " + name +
                               " Do Q\n";
                } else if (part.bitmap >= 0) {
                    const Bitmap& b = m_bitmaps[static_cast<std::size_t>(part.bitmap)];
                    const std::string name = "/P" + std::to_string(b.image);
                    xobjects.replaceKey(name, images[static_cast<std::size_t>(b.image)]);
                    const double height = b.height * kPointsPerMm;
                    content += "q ";
                    if (b.clipped)
                        content += number(x + b.clip.x() * kPointsPerMm) + " " +
                                   number(top - b.clip.bottom() * kPointsPerMm) + " " +
                                   number(b.clip.width() * kPointsPerMm) + " " +
                                   number(b.clip.height() * kPointsPerMm) + " re W n ";
                    content += number(b.width * kPointsPerMm) + " 0 0 " + number(height) + " " +
                               number(x + b.x * kPointsPerMm) + " " +
                               number(top - b.y * kPointsPerMm - height) + " cm " + name +
                               " Do\nQ\n";
                } else {
                    const Mask& mask = m_masks[static_cast<std::size_t>(part.mask)];
                    const std::string name = "/M" + std::to_string(part.mask);
                    xobjects.replaceKey(name, masks[static_cast<std::size_t>(part.mask)]);
                    const double side = mask.side * kPointsPerMm;
                    const double sideY = mask.sideY * kPointsPerMm;
                    content += "q ";
                    if (mask.clipped)
                        content += number(x + mask.clip.x() * kPointsPerMm) + " " +
                                   number(top - mask.clip.bottom() * kPointsPerMm) + " " +
                                   number(mask.clip.width() * kPointsPerMm) + " " +
                                   number(mask.clip.height() * kPointsPerMm) + " re W n ";
                    content += colorOperator(mask.color) + number(side) + " 0 0 " + number(sideY) +
                               " " + number(x + mask.x * kPointsPerMm) + " " +
                               number(top - mask.y * kPointsPerMm - sideY) + " cm " + name +
                               " Do Q\n";
                }
            }
            content += "Q\n";
        }
        if (m_pageOriginX != 0 || m_pageOriginY != 0)
            content = "q 1 0 0 1 " + number(m_pageOriginX * kPointsPerMm) + " " +
                      number(-m_pageOriginY * kPointsPerMm) + " cm\n" + content + "Q\n";
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        const double widthPt = page.widthMm * kPointsPerMm;
        dict.replaceKey("/MediaBox", box(widthPt, pageHeight));
        dict.replaceKey("/TrimBox", box(widthPt, pageHeight));
        dict.replaceKey("/Resources", resources);
        dict.replaceKey("/Contents", QPDFObjectHandle::newStream(&doc, content));
        pages.addPage(QPDFPageObjectHelper(doc.makeIndirectObject(dict)), false);
    }
    tagFontSubsets(doc);
    doc.getTrailer().replaceKey("/Info", documentInfo(doc));

    QPDFWriter writer(doc);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setCompressStreams(true);
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    std::shared_ptr<Buffer> out = writer.getBufferSharedPointer();
    pdf = QByteArray(reinterpret_cast<const char*>(out->getBuffer()),
                     static_cast<qsizetype>(out->getSize()));
    return true;
}
