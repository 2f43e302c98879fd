// Which fonts the composer sets text in itself: TrueType outlines whose licence lets them be
// embedded; a font that forbids it is left to Qt, which draws it as it always has.
#include "fonts/VerticalShaper.h"
#include "output/PdfGlyphText.h"

#include <QFile>
#include <QRawFont>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// The font file with its OS/2 table's embedding flags set to `fsType`.
QByteArray withEmbedding(QByteArray file, quint16 fsType) {
    const int tables = qFromBigEndian<quint16>(file.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        const char* record = file.constData() + 12 + 16 * i;
        if (QByteArray(record, 4) != "OS/2") continue;
        const quint32 offset = qFromBigEndian<quint32>(record + 8);
        qToBigEndian<quint16>(fsType, file.data() + offset + 8);
    }
    return file;
}

TEST(PdfGlyphTextTest, TakesEmbeddableTrueTypeFontsOnly) {
    const VerticalShaper::FontFile mincho =
        VerticalShaper::FontFileOf(QStringLiteral("IPAMincho"), false, false);
    QFile file(mincho.path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << mincho.path.toStdString();
    const QByteArray bytes = file.readAll();

    struct Case {
        const char* name;
        quint16 fsType;
        bool taken;
    };
    for (const Case& c : {Case{"installable", 0x0000, true}, Case{"restricted", 0x0002, false},
                          Case{"preview and print", 0x0004, true}, Case{"editable", 0x0008, true},
                          Case{"bitmaps only", 0x0200, false}}) {
        SCOPED_TRACE(c.name);
        const QRawFont font(withEmbedding(bytes, c.fsType), 12);
        ASSERT_TRUE(font.isValid());
        PdfGlyphText text;
        EXPECT_EQ(text.takesFont(font), c.taken);
    }
}

}  // namespace
