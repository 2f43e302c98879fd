#pragma once

#include "pictures/Picture.h"
#include "pictures/metafile/MetafileHeader.h"

#include <QByteArray>
#include <QString>

#include <memory>

// A Windows metafile picture, enhanced (EMF) or not (WMF, with or without the placeable
// header), drawn record by record as vectors: lines and fills stay lines and fills, text stays
// text in the metafile's fonts (through the font stand-ins), bitmaps are drawn at the size the
// metafile gives them.
//
// Its natural size is the one the metafile declares (EmfPlayer::readHeader,
// WmfPlayer::readHeader). A file is checked when it is loaded by playing it once without
// drawing: a damaged record or anything past MetafileLimits refuses the whole file.
class MetafilePicture : public Picture::Content {
public:
    enum class Kind { Emf, Wmf };
    MetafilePicture(Kind kind, QByteArray bytes, MetafileHeader header);

    static bool recognises(const QByteArray& head);
    static std::shared_ptr<const Picture::Content> read(const QString& path, QString& error);
    // The same from the file's bytes.
    static std::shared_ptr<const Picture::Content> fromBytes(QByteArray bytes, QString& error);

    QSizeF naturalSize() const override { return m_header.naturalSize; }
    // Draws every record into `target`; stops where it is once drawing has taken longer than
    // the draw clock allows.
    void paint(QPainter& painter, const QRectF& target) const override;

private:
    bool play(QPainter* painter, const QRectF& target, QString& error) const;

    Kind m_kind;
    QByteArray m_bytes;
    MetafileHeader m_header;
};
