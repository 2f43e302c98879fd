#include "pictures/SvgPicture.h"

#include "pictures/PictureBudget.h"
#include "pictures/SvgSupport.h"
#include "system/RegularFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace {

// A length of the root element in mm; nothing for a missing, relative or malformed one.
std::optional<double> lengthInMillimetres(QStringView text) {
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

bool isImageReference(const QXmlStreamAttribute& a) {
    return a.qualifiedName() == QLatin1String("xlink:href") ||
           a.qualifiedName() == QLatin1String("href");
}

// The picture bytes of a data: URI; empty for one that is not base64.
QByteArray dataUriBytes(QStringView uri) {
    const qsizetype at = uri.indexOf(QLatin1String("base64,"));
    if (at < 0) return QByteArray();
    return QByteArray::fromBase64(uri.mid(at + 7).toLatin1());
}

// True when `bytes` are a bitmap the image readers know, within the pictures' budget; an SVG
// inside an SVG is not one.
bool isEmbeddableBitmap(const QByteArray& bytes) {
    if (bytes.size() > PictureBudget::kFileBytes) return false;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return false;
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty() || format.startsWith("svg")) return false;
    const QSize stated = reader.size();
    return stated.isValid() && qint64(stated.width()) * stated.height() <= PictureBudget::kPixels;
}

// What an image element of the SVG in `folder` may show for its reference `reference`: the
// same data: URI when it embeds a bitmap, a data: URI of the file it names when that is a
// regular file in `folder` or below (a relative name is taken from `folder`), or nothing. An
// SVG cannot pull other files of the machine into a card.
QString allowedImage(const QString& reference, const QString& folder) {
    if (reference.startsWith(QLatin1String("data:"))) {
        return isEmbeddableBitmap(dataUriBytes(reference)) ? reference : QString();
    }
    const QUrl url(reference);
    QString local;
    if (url.scheme() == QLatin1String("file"))
        local = url.toLocalFile();
    else if (url.scheme().isEmpty())
        local = url.path();
    else
        return QString();  // no other schemes: nothing is fetched from a network
    if (local.isEmpty()) return QString();
    if (QDir::isRelativePath(local)) local = QDir(folder).filePath(local);
    // Links are followed before the test, so that none leads out of the folder.
    const QString real = QFileInfo(local).canonicalFilePath();
    const QString home = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty() || home.isEmpty() ||
        !real.startsWith(home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/')))
        return QString();
    QFile file(real);
    if (!OpenRegularFile(file) || file.size() > PictureBudget::kFileBytes) return QString();
    const QByteArray bytes = file.readAll();
    if (!isEmbeddableBitmap(bytes)) return QString();
    return QStringLiteral("data:image;base64,") + QString::fromLatin1(bytes.toBase64());
}

// The SVG document `bytes` of a file in `folder`, with the pictures its image elements name
// carried inside it: Qt SVG then never opens a file itself (it would take a relative
// name from the current folder, and would wait for ever on a FIFO). A reference that is not
// allowed is dropped and its image is not drawn. A document without such references is
// returned as it is. Empty when the document has more elements than the budget allows.
QByteArray withEmbeddedImages(const QByteArray& bytes, const QString& folder) {
    bool needed = false;
    {
        QXmlStreamReader scan(bytes);
        scan.setNamespaceProcessing(false);
        int elements = 0;
        while (!scan.atEnd()) {
            if (scan.readNext() != QXmlStreamReader::StartElement) continue;
            if (++elements > PictureBudget::kSvgElements) return QByteArray();
            for (const QXmlStreamAttribute& a : scan.attributes())
                if (isImageReference(a) && !a.value().startsWith(QLatin1Char('#'))) needed = true;
        }
    }
    if (!needed) return bytes;

    QByteArray out;
    QXmlStreamReader xml(bytes);
    xml.setNamespaceProcessing(false);
    QXmlStreamWriter writer(&out);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartDocument:
                writer.writeStartDocument(xml.documentVersion().isEmpty()
                                              ? QStringLiteral("1.0")
                                              : xml.documentVersion().toString());
                break;
            case QXmlStreamReader::DTD:
                writer.writeDTD(xml.text().toString());
                break;
            case QXmlStreamReader::StartElement: {
                writer.writeStartElement(xml.qualifiedName().toString());
                for (const QXmlStreamAttribute& a : xml.attributes()) {
                    QString value = a.value().toString();
                    if (isImageReference(a) && !value.startsWith(QLatin1Char('#'))) {
                        value = allowedImage(value, folder);
                        if (value.isEmpty()) continue;
                    }
                    writer.writeAttribute(a.qualifiedName().toString(), value);
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                writer.writeEndElement();
                break;
            case QXmlStreamReader::Characters:
                if (xml.isCDATA())
                    writer.writeCDATA(xml.text().toString());
                else
                    writer.writeCharacters(xml.text().toString());
                break;
            case QXmlStreamReader::Comment:
                writer.writeComment(xml.text().toString());
                break;
            case QXmlStreamReader::EntityReference:
                writer.writeEntityReference(xml.name().toString());
                break;
            case QXmlStreamReader::ProcessingInstruction:
                writer.writeProcessingInstruction(xml.processingInstructionTarget().toString(),
                                                  xml.processingInstructionData().toString());
                break;
            default:
                break;
        }
    }
    writer.writeEndDocument();
    // A document the reader cannot follow to its end is not rewritten but refused.
    return xml.hasError() ? QByteArray() : out;
}

}  // namespace

SvgPicture::SvgPicture(std::shared_ptr<SvgDrawing> drawing, QSizeF naturalSize)
    : m_drawing(std::move(drawing)), m_naturalSize(naturalSize) {}

SvgPicture::~SvgPicture() = default;

bool SvgPicture::recognises(const QByteArray& head) {
    // An XML document (perhaps after a byte order mark and blanks) whose root may be svg.
    QByteArray h = head;
    if (h.startsWith("\xef\xbb\xbf")) h.remove(0, 3);
    h = h.trimmed();
    return (h.startsWith("<?xml") || h.startsWith("<svg") || h.startsWith("<!--") ||
            h.startsWith("<!DOCTYPE")) &&
           head.contains("<svg");
}

std::shared_ptr<const Picture::Content> SvgPicture::read(const QString& path, QString& error) {
    QFile file(path);
    if (!OpenRegularFile(file)) {
        error = QStringLiteral("not a regular file that can be read");
        return nullptr;
    }
    if (file.size() > PictureBudget::kSvgBytes) {
        error = QStringLiteral("a larger SVG document than a picture may be");
        return nullptr;
    }
    const QByteArray bytes =
        withEmbeddedImages(file.read(PictureBudget::kSvgBytes), QFileInfo(path).absolutePath());
    if (bytes.isEmpty()) {
        error = QStringLiteral("an SVG document of more elements than a picture may have");
        return nullptr;
    }
    const SvgFunctions* svg = SvgSupport();
    if (!svg) {
        error = QStringLiteral("the SVG plugin (%1) cannot be loaded").arg(SvgPluginFileName());
        return nullptr;
    }
    const std::shared_ptr<SvgDrawing> drawing(svg->openDrawing(bytes));
    if (!drawing) {
        error = QStringLiteral("not a valid SVG document");
        return nullptr;
    }
    QSizeF size;
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const auto w = lengthInMillimetres(xml.attributes().value(QLatin1String("width")));
            const auto h = lengthInMillimetres(xml.attributes().value(QLatin1String("height")));
            const QRectF box = drawing->viewBox();
            const double boxW = box.width() * 25.4 / 96, boxH = box.height() * 25.4 / 96;
            if (w && h) {
                size = QSizeF(*w, *h);
            } else if (w && box.width() > 0) {
                size = QSizeF(*w, *w * box.height() / box.width());
            } else if (h && box.height() > 0) {
                size = QSizeF(*h * box.width() / box.height(), *h);
            } else {
                size = QSizeF(boxW, boxH);
            }
            break;
        }
    }
    if (!(size.width() > 0 && size.height() > 0)) {
        error = QStringLiteral("the SVG document states no size");
        return nullptr;
    }
    return std::make_shared<SvgPicture>(drawing, size);
}

void SvgPicture::paint(QPainter& painter, const QRectF& target) const {
    m_drawing->render(painter, target);
}
