// Metafile pictures: the size they declare, what they draw where, and the files they refuse.
// The logo fixtures (written by MetafileFixtureWriter) are laid out in mm as follows: a red
// rectangle (2, 2)-(18, 10), a blue ellipse (22, 2)-(38, 10), a green line 1 mm thick along
// y = 12.5 from x = 2 to 18, a magenta triangle (22, 19) (30, 11) (38, 19), a teal bitmap
// (18.5, 10.5)-(21.5, 13.5), "ABC" from (2, 14.5) and "名刺" from (10, 14.5), 4 mm high.
#include "drawing/ImageSurface.h"
#include "pictures/PictureLoader.h"
#include "pictures/metafile/MetafileLimits.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

QString fixture(const char* name) {
    return QStringLiteral(TAVRIN_METAFILE_FIXTURES "/") + QLatin1String(name);
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(MetafilePicture, HasTheSizeItDeclares) {
    struct Case {
        const char* file;
        double width, height;  // mm
    };
    const Case cases[] = {
        {"logo.emf", 40, 20},                             // the frame, both bounds inside
        {"bounds.emf", 40, 20},                           // empty frame: 160 x 80 pixels at 4 a mm
        {"aniso.emf", 40, 20},                            // the frame, whatever the mapping
        {"logo.wmf", 40, 20},                             // placeable: 4000 x 2000 at 2540 an inch
        {"plain.wmf", 400 * 25.4 / 96, 200 * 25.4 / 96},  // window at 96 an inch
        {"metric.wmf", 40, 20},                           // MM_HIMETRIC window 4000 x 2000
    };
    for (const Case& c : cases) {
        QString error;
        const Picture picture = PictureLoader::load(fixture(c.file), &error);
        ASSERT_FALSE(picture.isNull()) << c.file << ": " << error.toStdString();
        EXPECT_NEAR(picture.naturalSize().width(), c.width, 1e-6) << c.file;
        EXPECT_NEAR(picture.naturalSize().height(), c.height, 1e-6) << c.file;
    }
}

// The colour at (x, y) mm of an image at `dpi`.
QColor colourAt(const QImage& image, double x, double y, double dpi) {
    return image.pixelColor(static_cast<int>(x * dpi / 25.4), static_cast<int>(y * dpi / 25.4));
}

bool near(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

// Dark pixels within a rectangle in mm.
int inkIn(const QImage& image, const QRectF& mm, double dpi) {
    int n = 0;
    const QRect px(
        QPoint(static_cast<int>(mm.left() * dpi / 25.4), static_cast<int>(mm.top() * dpi / 25.4)),
        QPoint(static_cast<int>(mm.right() * dpi / 25.4),
               static_cast<int>(mm.bottom() * dpi / 25.4)));
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++n;
    return n;
}

TEST(MetafilePicture, DrawsEveryElementWhereTheFilePutsIt) {
    const QColor white(255, 255, 255), red(255, 0, 0), blue(0, 0, 255), green(0, 160, 0),
        magenta(255, 0, 255), teal(0, 128, 128);
    struct Probe {
        const char* file;
        double x, y;  // mm from the picture's top-left corner
        QColor colour;
    };
    std::vector<Probe> probes;
    for (const char* logo : {"logo.emf", "logo.wmf", "bounds.emf"}) {
        probes.insert(probes.end(), {
                                        {logo, 10, 6, red},
                                        {logo, 1, 1, white},
                                        {logo, 30, 6, blue},
                                        {logo, 22.6, 2.6, white},  // outside the ellipse's curve
                                        {logo, 10, 12.5, green},
                                        {logo, 10, 13.4, white},  // past the line's half width
                                        {logo, 30, 17, magenta},
                                        {logo, 23.5, 12, white},  // beside the triangle's edge
                                        {logo, 20, 12, teal},
                                        {logo, 20, 14, white},
                                    });
    }
    probes.insert(probes.end(), {
                                    {"shapes.emf", 15, 4, red},
                                    {"shapes.emf", 25, 4, white},  // clipped away
                                    {"shapes.emf", 9, 11, blue},
                                    {"shapes.emf", 5, 15, white},  // the pie's open quarters
                                    {"shapes.emf", 9, 15, white},
                                    {"shapes.emf", 19, 15, green},
                                    {"shapes.emf", 15, 9, white},
                                    {"shapes.emf", 30, 10, magenta},
                                    {"shapes.emf", 10, 10.5, blue},  // the pie, not moved magenta
                                    {"shapes.emf", 37, 9, teal},     // 2 mm: its own pixels
                                    {"shapes.emf", 37, 10.5, white},
                                    {"aniso.emf", 20, 10, blue},
                                    {"aniso.emf", 36, 10, blue},
                                    {"aniso.emf", 20, 1.5, blue},
                                    {"aniso.emf", 37, 3, white},
                                    {"aniso.emf", 1, 1, white},
                                    {"plain.wmf", 25, 25, red},
                                    {"plain.wmf", 80, 25, white},
                                    {"metric.wmf", 10, 5, red},
                                    {"metric.wmf", 30, 5, white},
                                    {"metric.wmf", 10, 15, white},
                                });
    const double dpi = 300, at = 5;
    for (const Probe& p : probes) {
        const Picture picture = PictureLoader::load(fixture(p.file));
        ASSERT_FALSE(picture.isNull()) << p.file;
        ImageSurface s(120, 70, dpi);
        s.drawPicture(picture, at, at);
        const QColor seen = colourAt(s.image(), at + p.x, at + p.y, dpi);
        EXPECT_TRUE(near(seen, p.colour))
            << p.file << " at (" << p.x << ", " << p.y << ") mm: " << seen.name().toStdString()
            << ", expected " << p.colour.name().toStdString();
    }

    // The text in the fonts the file names, inside the boxes it was given, and no ink between.
    for (const char* logo : {"logo.emf", "logo.wmf"}) {
        ImageSurface s(60, 40, dpi);
        s.drawPicture(PictureLoader::load(fixture(logo)), at, at);
        EXPECT_GT(inkIn(s.image(), QRectF(at + 2, at + 14.5, 7.5, 4), dpi), 200) << logo << " ABC";
        EXPECT_GT(inkIn(s.image(), QRectF(at + 10, at + 14.5, 8, 4), dpi), 400) << logo << " 名刺";
        EXPECT_EQ(inkIn(s.image(), QRectF(at + 2, at + 18.8, 16, 1), dpi), 0) << logo;
    }
}

TEST(MetafilePicture, AHatchedBrushDrawsItsLinesOnTheBackgroundColour) {
    const double dpi = 300;
    ImageSurface s(50, 30, dpi);
    s.drawPicture(PictureLoader::load(fixture("shapes.emf")), 0, 0);
    int yellow = 0, black = 0, all = 0;
    for (int y = 14.5 * dpi / 25.4; y < 18.5 * dpi / 25.4; ++y)
        for (int x = 26.5 * dpi / 25.4; x < 37.5 * dpi / 25.4; ++x, ++all) {
            const QColor c = s.image().pixelColor(x, y);
            if (near(c, QColor(255, 255, 0))) ++yellow;
            if (qGray(c.rgb()) < 80) ++black;
        }
    EXPECT_GT(yellow, all / 2);
    EXPECT_GT(black, all / 20);

    // Its lines lie 8 pixels of the picture's device (2 mm) apart at any output resolution:
    // the horizontal ones at y = 16 and 18 mm, crossed down the column x = 27 mm.
    for (double outDpi : {150.0, 600.0}) {
        ImageSurface out(50, 30, outDpi);
        out.drawPicture(PictureLoader::load(fixture("shapes.emf")), 0, 0);
        int runs = 0;
        bool dark = false;
        const int x = static_cast<int>(27 * outDpi / 25.4);
        for (int y = 14.5 * outDpi / 25.4; y < 18.9 * outDpi / 25.4; ++y) {
            const bool now = qGray(out.image().pixel(x, y)) < 160;
            if (now && !dark) ++runs;
            dark = now;
        }
        EXPECT_EQ(runs, 2) << outDpi << " dpi";
    }
}

TEST(MetafilePicture, StretchedAndMirroredItKeepsItsElementsInPlace) {
    const double dpi = 200;
    ImageSurface s(100, 60, dpi);
    // Twice as wide, mirrored left to right: the picture spans x 90 ... 10 mm.
    s.drawPicture(PictureLoader::load(fixture("logo.emf")), 90, 5, -80, 20);
    EXPECT_TRUE(near(colourAt(s.image(), 90 - 20, 5 + 6, dpi), QColor(255, 0, 0)));
    EXPECT_TRUE(near(colourAt(s.image(), 90 - 60, 5 + 6, dpi), QColor(0, 0, 255)));
}

// Metafiles built byte by byte, for the inputs no writer makes.
class Emf {
public:
    // A header declaring `frame` in 0.01 mm on a device of 4 pixels a mm.
    explicit Emf(int frameRight = 3999, int frameBottom = 1999) {
        QByteArray h(88, '\0');
        put(h, 0, 1);
        put(h, 4, 88);
        put(h, 16, 159);
        put(h, 20, 79);
        put(h, 32, static_cast<std::uint32_t>(frameRight));
        put(h, 36, static_cast<std::uint32_t>(frameBottom));
        put(h, 40, 0x464D4520);
        put(h, 44, 0x10000);
        put(h, 56, 16);
        put(h, 72, 1000);
        put(h, 76, 1000);
        put(h, 80, 250);
        put(h, 84, 250);
        m_bytes = h;
    }
    Emf& record(std::uint32_t type, std::initializer_list<std::uint32_t> words,
                QByteArray tail = {}) {
        QByteArray r(8, '\0');
        for (std::uint32_t w : words) r.append(reinterpret_cast<const char*>(&w), 4);
        r.append(tail);
        while (r.size() % 4) r.append('\0');
        put(r, 0, type);
        put(r, 4, static_cast<std::uint32_t>(r.size()));
        m_bytes.append(r);
        return *this;
    }
    Emf& raw(const QByteArray& bytes) {
        m_bytes.append(bytes);
        return *this;
    }
    QByteArray bytes() const { return m_bytes; }
    Emf& eof() { return record(14, {0, 0, 20}); }

    static void put(QByteArray& b, int at, std::uint32_t v) {
        qToLittleEndian(v, reinterpret_cast<uchar*>(b.data()) + at);
    }

private:
    QByteArray m_bytes;
};

// A STRETCHDIBITS record of a `w` x `h` bitmap of `bits` a pixel (with its full colour table)
// whose pixels, `compression` (0 none, 1 run lengths of 8-bit pixels), are `pixelBytes` long.
Emf& stretchDib(Emf& e, int w, int h, int bits, std::uint32_t compression, int pixelBytes) {
    const int colours = bits <= 8 ? 1 << bits : 0;
    QByteArray info(40 + colours * 4, '\0');
    Emf::put(info, 0, 40);
    Emf::put(info, 4, static_cast<std::uint32_t>(w));
    Emf::put(info, 8, static_cast<std::uint32_t>(h));
    info[12] = 1;
    info[14] = static_cast<char>(bits);
    Emf::put(info, 16, compression);
    Emf::put(info, 20, static_cast<std::uint32_t>(pixelBytes));
    Emf::put(info, 32, static_cast<std::uint32_t>(colours));
    const auto infoSize = static_cast<std::uint32_t>(info.size());
    return e.record(
        81,
        {0, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 80,
         infoSize, 80 + infoSize, static_cast<std::uint32_t>(pixelBytes), 0, 0x00CC0020, 100, 100},
        info + QByteArray(pixelBytes, '\0'));
}

class Wmf {
public:
    // A placeable metafile of 40 x 20 mm in 0.01 mm units, or a plain one.
    explicit Wmf(bool placeable = true, int inch = 2540) {
        if (placeable) {
            QByteArray p(22, '\0');
            Emf::put(p, 0, 0x9AC6CDD7);
            put16(p, 10, 4000);
            put16(p, 12, 2000);
            put16(p, 14, static_cast<std::uint16_t>(inch));
            m_bytes = p;
        }
        QByteArray h(18, '\0');
        put16(h, 0, 1);
        put16(h, 2, 9);
        put16(h, 4, 0x0300);
        put16(h, 10, 8);
        m_bytes.append(h);
    }
    Wmf& record(std::uint16_t function, std::initializer_list<std::uint16_t> words) {
        QByteArray r(6, '\0');
        for (std::uint16_t w : words) r.append(reinterpret_cast<const char*>(&w), 2);
        Emf::put(r, 0, static_cast<std::uint32_t>(r.size() / 2));
        put16(r, 4, function);
        m_bytes.append(r);
        return *this;
    }
    Wmf& raw(const QByteArray& bytes) {
        m_bytes.append(bytes);
        return *this;
    }
    Wmf& eof() { return record(0, {}); }
    QByteArray bytes() const { return m_bytes; }
    static void put16(QByteArray& b, int at, std::uint16_t v) {
        qToLittleEndian(v, reinterpret_cast<uchar*>(b.data()) + at);
    }

private:
    QByteArray m_bytes;
};

TEST(MetafilePicture, AWmfRegionClipsWhatIsDrawnAfterIt) {
    // A region of one rectangle, (0, 0)-(20, 10) mm, selected as the clip, then a red brush and
    // a rectangle over the whole picture.
    Wmf wmf;
    wmf.record(0x06FF, {0, 6, 0, 0, 0, 1, 4, 0, 0, 2000, 1000,  // header, one scan
                        2, 0, 1000, 0, 2000, 2})                // y 0 ... 1000, x 0 ... 2000
        .record(0x02FC, {0, 0x00FF, 0x0000, 0})                 // red brush in slot 1
        .record(0x012D, {1})
        .record(0x012C, {0})
        .record(0x041B, {2000, 4000, 0, 0})
        .eof();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("region.wmf"));
    ASSERT_NO_FATAL_FAILURE(WriteTestFile(path, wmf.bytes()));
    QString error;
    const Picture picture = PictureLoader::load(path, &error);
    ASSERT_FALSE(picture.isNull()) << error.toStdString();
    ImageSurface s(50, 30, 200);
    s.drawPicture(picture, 0, 0);
    EXPECT_TRUE(near(colourAt(s.image(), 10, 5, 200), QColor(255, 0, 0)));
    EXPECT_TRUE(near(colourAt(s.image(), 30, 5, 200), QColor(255, 255, 255)));
    EXPECT_TRUE(near(colourAt(s.image(), 10, 15, 200), QColor(255, 255, 255)));
}

TEST(MetafilePicture, RecordsThePlayersDoNotReadAreSkippedUnread) {
    // A red rectangle over the picture's left half, drawn around a record the player does not
    // read: of no type it knows, or a comment or escape whose length says more than its record
    // holds (damaged, were it read).
    struct Case {
        const char* name;
        std::function<void(Emf&)> emf;
        std::function<void(Wmf&)> wmf;
    };
    const Case cases[] = {
        {"an EMF record of type 0",
         [](Emf& e) {
             e.record(0, {1, 2});
         },
         nullptr},
        {"an EMF record of a type past the last",
         [](Emf& e) {
             e.record(123, {1, 2});
         },
         nullptr},
        {"an EMF record of type 2^32 - 1",
         [](Emf& e) {
             e.record(0xFFFFFFFF, {1, 2});
         },
         nullptr},
        {"an EMF comment longer than its record",
         [](Emf& e) {
             e.record(70, {1000, 0});
         },
         nullptr},
        {"a WMF escape longer than its record", nullptr,
         [](Wmf& w) {
             w.record(0x0626, {0x000F, 1000, 0});
         }},
        {"a WMF function of no record", nullptr,
         [](Wmf& w) {
             w.record(0xFF00, {1, 2});
         }},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        QByteArray bytes;
        if (c.emf) {
            Emf e;
            e.record(39, {1, 0, 0x0000FF, 0});  // a red brush in slot 1
            c.emf(e);
            e.record(37, {1}).record(43, {0, 0, 80, 80});
            bytes = e.eof().bytes();
        } else {
            Wmf w;
            w.record(0x02FC, {0, 0x00FF, 0x0000, 0});  // a red brush in slot 0
            c.wmf(w);
            w.record(0x012D, {0}).record(0x041B, {2000, 2000, 0, 0});
            bytes = w.eof().bytes();
        }
        const QString path = dir.filePath(QStringLiteral("skipped"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QString error;
        const Picture picture = PictureLoader::load(path, &error);
        ASSERT_FALSE(picture.isNull()) << c.name << ": " << error.toStdString();
        ImageSurface s(50, 30, 200);
        s.drawPicture(picture, 0, 0);
        EXPECT_TRUE(near(colourAt(s.image(), 10, 10, 200), QColor(255, 0, 0))) << c.name;
        EXPECT_TRUE(near(colourAt(s.image(), 30, 10, 200), QColor(255, 255, 255))) << c.name;
    }
}

TEST(MetafilePicture, HostileFilesEndInAPictureOrARefusal) {
    const QByteArray logo = bytesOf(fixture("logo.emf"));
    const QByteArray logoWmf = bytesOf(fixture("logo.wmf"));
    ASSERT_FALSE(logo.isEmpty());
    ASSERT_FALSE(logoWmf.isEmpty());
    auto repeat = [](std::function<void(int)> add, int times) {
        for (int i = 0; i < times; ++i) add(i);
    };
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* refusal;  // part of the reason; nullptr when the file is a picture
    };
    Emf saves1000, saves1001, manyRecords, polygonCount, wmfSaves;
    repeat([&](int) { saves1000.record(33, {}); }, 1000);
    repeat([&](int) { saves1001.record(33, {}); }, 1001);
    repeat([&](int) { manyRecords.record(18, {1}); }, MetafileLimits::kMaxRecords);
    Emf bigBitmap, budget, shortPixels, zeroSize, loop;
    stretchDib(bigBitmap, 10001, 10, 1, 0, (10001 + 31) / 32 * 4 * 10);
    stretchDib(budget, 5000, 5000, 8, 1, 64).record(12, {0, 0});
    stretchDib(budget, 5000, 5000, 8, 1, 64).record(12, {0, 0});
    stretchDib(budget, 5000, 5000, 8, 1, 64);
    stretchDib(shortPixels, 100, 100, 24, 0, 16);
    zeroSize.raw(QByteArray("\x12\0\0\0\0\0\0\0\1\0\0\0", 12));
    Wmf wmfDeep, wmfShortPolygon, wmfZero, wmfNoWindow(false), wmfNoInch(true, 0);
    repeat([&](int) { wmfDeep.record(0x001E, {}); }, 1001);
    wmfShortPolygon.record(0x0324, {1000, 1, 2, 3, 4});
    wmfZero.raw(QByteArray("\0\0\0\0\x1e\0", 6));
    wmfNoWindow.record(0x0103, {8}).record(0x041B, {10, 10, 0, 0}).eof();

    const Case cases[] = {
        {"the header alone", logo.left(qFromLittleEndian<quint32>(logo.constData() + 4)), nullptr},
        {"cut inside a record", logo.left(600), "does not fit"},
        {"a polygon of 2^30 points", Emf().record(86, {0, 0, 10, 10, 0x40000000}).eof().bytes(),
         "do not fit"},
        {"a record of size 0", Emf().raw(zeroSize.bytes().mid(88)).eof().bytes(), "does not fit"},
        {"a record longer than the file",
         Emf().raw(QByteArray("\x2b\0\0\0\xf0\xff\0\0", 8) + QByteArray(16, '\0')).bytes(),
         "does not fit"},
        {"1,000 saved states", saves1000.eof().bytes(), nullptr},
        {"1,001 saved states", saves1001.eof().bytes(), "saved states"},
        {"500,000 records", manyRecords.bytes(), "records"},
        {"a bitmap 10,001 pixels wide", bigBitmap.bytes(), "pixels a side"},
        {"bitmaps over 256 MiB", budget.bytes(), "256 MiB"},
        {"pixels missing from a bitmap", shortPixels.bytes(), "damaged"},
        {"a frame of 0.1 mm", Emf(9, 9).eof().bytes(), nullptr},
        {"a frame of 0.05 mm", Emf(4, 4).eof().bytes(), "natural size"},
        {"a frame of 6 m", Emf(600000, 1999).eof().bytes(), "natural size"},
        {"a WMF cut inside a record", logoWmf.left(logoWmf.size() - 40), "does not fit"},
        {"a WMF polygon longer than its record", wmfShortPolygon.eof().bytes(), "do not fit"},
        {"a WMF record of size 0", wmfZero.bytes(), "does not fit"},
        {"1,001 saved states in a WMF", wmfDeep.eof().bytes(), "saved states"},
        {"a plain WMF without a window", wmfNoWindow.bytes(), "no window"},
        {"a placeable WMF of 0 units an inch", wmfNoInch.eof().bytes(), "units per inch"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("hostile"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        QString error;
        const Picture picture = PictureLoader::load(path, &error);
        if (c.refusal) {
            EXPECT_TRUE(picture.isNull()) << c.name;
            EXPECT_TRUE(error.contains(QLatin1String(c.refusal)))
                << c.name << ": " << error.toStdString();
        } else {
            ASSERT_FALSE(picture.isNull()) << c.name << ": " << error.toStdString();
            ImageSurface s(50, 30, 96);
            s.drawPicture(picture, 0, 0);
        }
    }

    // A file past 64 MiB is refused before it is read (by the budget every picture has, or by
    // the metafile reader's own limit).
    const QString big = dir.filePath(QStringLiteral("big.emf"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(logo);
    ASSERT_TRUE(f.resize(MetafileLimits::kMaxFileBytes + 1));
    f.close();
    QString error;
    EXPECT_TRUE(PictureLoader::load(big, &error).isNull());
    EXPECT_TRUE(error.contains(QLatin1String("64 MiB")) ||
                error.contains(QLatin1String("larger than a picture may be")))
        << error.toStdString();
}

TEST(MetafilePicture, InputsThatOnceBrokeTheDrawingDraw) {
    // Text slanted until its axes all but meet, a bitmap upside down and far smaller than its
    // pixels, an arc of an ellipse no number describes, hatching far beyond the page: each once
    // crashed or hung the drawing. They stay pictures, and draw as the reader's fuzzing draws
    // them, upright and turned.
    const QDir dir(QStringLiteral(TAVRIN_METAFILE_REGRESSIONS));
    const QStringList names = dir.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QString error;
        const Picture picture = PictureLoader::load(dir.filePath(name), &error);
        ASSERT_FALSE(picture.isNull()) << name.toStdString() << ": " << error.toStdString();
        QImage image(64, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setClipRect(QRect(2, 2, 60, 44));
        picture.paint(painter, QRectF(4, 4, 40, 20));
        painter.translate(60, 46);
        painter.scale(-1, -1);
        picture.paint(painter, QRectF(0, 0, 30, 30));
    }
}

}  // namespace
