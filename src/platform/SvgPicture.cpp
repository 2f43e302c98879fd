/*
 * Reads an SVG file and draws it through Qt's SVG renderer, with a size in millimetres worked out
 * from the root element. Reading parses the bytes twice: once in the renderer, which decides
 * whether the document is valid, and once as plain XML to get the root's width and height with
 * their units. Whatever the root leaves out comes from the renderer's view box. A picture is built
 * when both sides of the size are above zero, so painting can rely on a loaded renderer.
 */
#include "SvgPicture.h"

#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <optional>

namespace {

// A length of the root element in mm; nothing for a missing, relative or malformed one.
std::optional<double> lengthInMillimetres(QStringView text) {
    // Signs, percentages and em do not match, so such a length counts as missing and the view box
    // decides. "2.5cm" gives 25 mm, and a bare "96" gives 25.4 mm.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*([0-9]*\.?[0-9]+(?:[eE][-+]?[0-9]+)?)\s*(mm|cm|in|pt|pc|px)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text.toString());
    if (!m.hasMatch()) return std::nullopt;
    const double v = m.captured(1).toDouble();
    const QString unit = m.captured(2);
    if (unit == QLatin1String("mm")) return v;
    if (unit == QLatin1String("cm")) return v * 10;
    if (unit == QLatin1String("in")) return v * 25.4;
    if (unit == QLatin1String("pt")) return v * 25.4 / 72;
    if (unit == QLatin1String("pc")) return v * 25.4 / 6;
    return v * 25.4 / 96;  // px or no unit
}

}  // namespace

SvgPicture::SvgPicture(std::shared_ptr<QSvgRenderer> renderer, QSizeF naturalSize)
    : m_renderer(std::move(renderer)), m_naturalSize(naturalSize) {}

SvgPicture::~SvgPicture() = default;

bool SvgPicture::recognises(const QByteArray& head) {
    // An XML document (perhaps after a byte order mark and blanks) whose root may be svg.
    QByteArray h = head;
    if (h.startsWith("\xef\xbb\xbf")) h.remove(0, 3);
    h = h.trimmed();
    // The search for the root covers just the bytes in head, so a prologue longer than that hides
    // it.
    return (h.startsWith("<?xml") || h.startsWith("<svg") || h.startsWith("<!--") ||
            h.startsWith("<!DOCTYPE")) &&
           head.contains("<svg");
}

std::shared_ptr<const Picture::Content> SvgPicture::read(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return nullptr;
    }
    const QByteArray bytes = file.readAll();
    auto renderer = std::make_shared<QSvgRenderer>(bytes);
    if (!renderer->isValid()) {
        error = QStringLiteral("not a valid SVG document");
        return nullptr;
    }
    QSizeF size;
    QXmlStreamReader xml(bytes);
    // The loop stops at the first start element, the root; nested svg elements have sizes of their
    // own that must not count.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const auto w = lengthInMillimetres(xml.attributes().value(QLatin1String("width")));
            const auto h = lengthInMillimetres(xml.attributes().value(QLatin1String("height")));
            const QRectF box = renderer->viewBoxF();
            const double boxW = box.width() * 25.4 / 96, boxH = box.height() * 25.4 / 96;
            if (w && h) {
                size = QSizeF(*w, *h);
            } else if (w && box.width() > 0) {
                // The missing side keeps the view box's proportions: width 100mm with a 400 x 200
                // box gives 100 x 50 mm.
                size = QSizeF(*w, *w * box.height() / box.width());
            } else if (h && box.height() > 0) {
                size = QSizeF(*h * box.width() / box.height(), *h);
            } else {
                size = QSizeF(boxW, boxH);
            }
            break;
        }
    }
    // Written as a negation so that NaN fails too, as does the invalid size left when no element
    // was read.
    if (!(size.width() > 0 && size.height() > 0)) {
        error = QStringLiteral("the SVG document states no size");
        return nullptr;
    }
    return std::make_shared<SvgPicture>(std::move(renderer), size);
}

void SvgPicture::paint(QPainter& painter, const QRectF& target) const {
    m_renderer->render(&painter, target);
}
