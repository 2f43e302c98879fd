#include "output/PdfPageComposer.h"

#include "drawing/QtSurface.h"
#include "output/ScaledSurface.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cmath>
#include <cstdio>
#include <exception>
#include <numeric>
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

std::string tagged(const std::string& tag, QPDFObjectHandle name) {
    std::string base = name.isName() ? name.getName() : std::string("/Font");
    base.erase(0, 1);
    return "/" + tag + "+" + base;
}

bool hasTag(QPDFObjectHandle name) {
    if (!name.isName()) return false;
    const std::string n = name.getName();  // "/ABCDEF+Name"
    if (n.size() < 9 || n[7] != '+') return false;
    for (std::size_t k = 1; k <= 6; ++k)
        if (n[k] < 'A' || n[k] > 'Z') return false;
    return true;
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

PdfPageComposer::PdfPageComposer(double scaleX, double scaleY, double originX, double originY)
    : m_scaleX(scaleX),
      m_scaleY(scaleY),
      m_originX(originX),
      m_originY(originY),
      m_buffer(std::make_unique<QBuffer>(&m_qtBytes)),
      m_surface(std::make_unique<QtSurface>()) {
    if (m_scaleX != 1 || m_scaleY != 1) {
        m_cardScaled = std::make_unique<ScaledSurface>(*m_surface, 0, 0, m_scaleX, m_scaleY);
        m_pageScaled =
            std::make_unique<ScaledSurface>(*m_surface, m_originX, m_originY, m_scaleX, m_scaleY);
    }
}

PdfPageComposer::~PdfPageComposer() {
    m_surface->detachPainter();
    if (m_painter.isActive()) m_painter.end();
}

int PdfPageComposer::placementCount() const {
    return std::accumulate(m_pages.begin(), m_pages.end(), 0, [](int n, const Page& p) {
        return n + static_cast<int>(p.placements.size());
    });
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
    m_qtPages.push_back({widthMm, heightMm});
    return static_cast<int>(m_qtPages.size()) - 1;
}

void PdfPageComposer::beginPage(double widthMm, double heightMm) {
    m_pages.push_back({widthMm, heightMm, {}});
}

void PdfPageComposer::drawOnPage(const PageComposer::Draw& draw) {
    if (m_pages.empty()) beginPage(210, 297);
    const Page& page = m_pages.back();
    const int qtPage = newQtPage(page.widthMm, page.heightMm);
    draw(m_pageScaled ? static_cast<DrawingSurface&>(*m_pageScaled) : *m_surface, 0, 0);
    m_pages.back().placements.push_back({qtPage, 0, 0, false});
}

int PdfPageComposer::addDrawing(double widthMm, double heightMm, const PageComposer::Draw& draw) {
    const int qtPage = newQtPage(widthMm * m_scaleX, heightMm * m_scaleY);
    draw(cardSurface(), 0, 0);
    return qtPage;
}

void PdfPageComposer::place(int drawing, double x, double y) {
    if (m_pages.empty()) beginPage(210, 297);
    m_pages.back().placements.push_back({drawing, m_originX + m_scaleX * (x - m_originX),
                                         m_originY + m_scaleY * (y - m_originY), true});
}

DrawingSurface& PdfPageComposer::cardSurface() {
    return m_cardScaled ? static_cast<DrawingSurface&>(*m_cardScaled) : *m_surface;
}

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

bool PdfPageComposer::assemble(QByteArray& pdf) {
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

    for (const Page& page : m_pages) {
        const double pageHeight = page.heightMm * kPointsPerMm;
        std::string content;
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        for (const Placement& p : page.placements) {
            const std::string name = "/D" + std::to_string(p.qtPage);
            xobjects.replaceKey(name, forms[static_cast<std::size_t>(p.qtPage)]);
            const QtPage& drawn = m_qtPages[static_cast<std::size_t>(p.qtPage)];
            const double x = p.x * kPointsPerMm;
            const double top = pageHeight - p.y * kPointsPerMm;  // the drawing's top edge
            content += "q\n";
            if (p.clipped)
                content += number(x) + " " + number(top - drawn.heightMm * kPointsPerMm) + " " +
                           number(drawn.widthMm * kPointsPerMm) + " " +
                           number(drawn.heightMm * kPointsPerMm) + " re W n\n";
            content += "1 0 0 1 " + number(x) + " " +
                       number(top - formHeights[static_cast<std::size_t>(p.qtPage)]) + " cm " +
                       name + " Do\nQ\n";
        }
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
