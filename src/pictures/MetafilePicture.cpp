/*
 * Loads a metafile into memory, refuses it unless it passes every check, and draws it by replaying
 * its records. read leads to fromBytes, which settles the format, header and limits and then runs
 * play without a painter; paint runs the same play with one. The bytes are kept because each
 * drawing goes through them again.
 */
#include "pictures/MetafilePicture.h"

#include "pictures/metafile/EmfPlayer.h"
#include "pictures/metafile/MetafileCanvas.h"
#include "pictures/metafile/MetafileLimits.h"
#include "pictures/metafile/WmfPlayer.h"

#include <QFile>

MetafilePicture::MetafilePicture(Kind kind, QByteArray bytes, MetafileHeader header)
    : m_kind(kind), m_bytes(std::move(bytes)), m_header(header) {}

bool MetafilePicture::recognises(const QByteArray& head) {
    return EmfPlayer::recognises(head) || WmfPlayer::recognises(head);
}

std::shared_ptr<const Picture::Content> MetafilePicture::read(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return nullptr;
    }
    if (file.size() > MetafileLimits::kMaxFileBytes) {
        error = QStringLiteral("a metafile larger than 64 MiB");
        return nullptr;
    }
    // One byte past the limit is asked for, so a file that grew after the size test still fails
    // the one in fromBytes instead of being cut short unnoticed.
    return fromBytes(file.read(MetafileLimits::kMaxFileBytes + 1), error);
}

std::shared_ptr<const Picture::Content> MetafilePicture::fromBytes(QByteArray bytes,
                                                                   QString& error) {
    if (bytes.size() > MetafileLimits::kMaxFileBytes) {
        error = QStringLiteral("a metafile larger than 64 MiB");
        return nullptr;
    }
    const bool emf = EmfPlayer::recognises(bytes);
    if (!emf && !WmfPlayer::recognises(bytes)) {
        error = QStringLiteral("not a metafile");
        return nullptr;
    }
    const std::optional<MetafileHeader> header =
        emf ? EmfPlayer::readHeader(bytes, error) : WmfPlayer::readHeader(bytes, error);
    if (!header) return nullptr;
    const QSizeF size = header->naturalSize;
    // A NaN side fails both comparisons and so is refused too.
    auto inRange = [](double side) {
        return side >= MetafileLimits::kMinSideMm && side <= MetafileLimits::kMaxSideMm;
    };
    if (!inRange(size.width()) || !inRange(size.height())) {
        error = QStringLiteral("a natural size of %1 x %2 mm").arg(size.width()).arg(size.height());
        return nullptr;
    }
    // Tested before play, which hands this count to the canvas.
    if (header->objects > MetafileLimits::kMaxObjects) {
        error = QStringLiteral("an object table of more than %1 entries")
                    .arg(MetafileLimits::kMaxObjects);
        return nullptr;
    }
    auto picture =
        std::make_shared<MetafilePicture>(emf ? Kind::Emf : Kind::Wmf, std::move(bytes), *header);
    // The trial run: with no painter and an empty target, it decides whether the file becomes a
    // picture at all.
    if (!picture->play(nullptr, QRectF(), error)) return nullptr;
    return picture;
}

bool MetafilePicture::play(QPainter* painter, const QRectF& target, QString& error) const {
    MetafileCanvas canvas(
        m_kind == Kind::Emf ? MetafileCanvas::Kind::Emf : MetafileCanvas::Kind::Wmf, m_header.frame,
        m_header.pixelsPerMm, m_header.objects);
    canvas.begin(painter, target);
    const bool ok = m_kind == Kind::Emf ? EmfPlayer::play(m_bytes, m_header, canvas, error)
                                        : WmfPlayer::play(m_bytes, m_header, canvas, error);
    canvas.end();
    return ok;
}

void MetafilePicture::paint(QPainter& painter, const QRectF& target) const {
    // A picture from fromBytes has already played once without error, and paint has no way to
    // return a reason.
    QString ignored;
    play(&painter, target, ignored);
}
