/*
 * Exercises the search that turns a stored picture path, often written on a Windows machine, into
 * a file that exists here. The file name is cut from the stored path, then looked for in the
 * card's folder and the program's folder, and load draws on the same search. Real files in
 * temporary folders back the expected paths.
 */
#include "pictures/PictureFinder.h"

#include "support/PictureFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PictureFinder, TheFileNameOfAWindowsOrALocalPath) {
    EXPECT_EQ(PictureFinder::fileNameOf(QStringLiteral("C:\\Users\\x\\logo.bmp")),
              QStringLiteral("logo.bmp"));
    EXPECT_EQ(PictureFinder::fileNameOf(QStringLiteral("C:\\Users/x\\ロゴ 2.bmp")),
              QStringLiteral("ロゴ 2.bmp"));
    EXPECT_EQ(PictureFinder::fileNameOf(QStringLiteral("/home/x/logo.png")),
              QStringLiteral("logo.png"));
    // A path that ends in its separator has no name part, so the result is empty rather than the
    // drive.
    EXPECT_EQ(PictureFinder::fileNameOf(QStringLiteral("C:\\")), QString());
}

TEST(PictureFinder, TriesTheStoredPathThenTheCardsFolderThenTheProgramsFolder) {
    PictureFiles card;     // the card data file's folder
    PictureFiles program;  // the program's own files
    PictureFiles other;
    const QString cardDir = card.path("");
    const QString programDir = program.path("");
    card.png("both.bmp", 2, 2);
    program.png("both.bmp", 3, 3);
    program.png("program.bmp", 4, 4);
    // The three files called both.bmp are 2, 3 and 5 pixels a side, so the size of a loaded
    // picture tells which folder it came from.
    const QString elsewhere = other.png("both.bmp", 5, 5);
    // Here the name exists in the card's folder, but as a directory; a bare existence check would
    // wrongly return it.
    QDir(card.path("")).mkdir("folder.bmp");

    const PictureFinder finder(cardDir, programDir);
    struct Case {
        const char* what;
        QString stored;
        QString found;
    };
    const Case cases[] = {
        {"a path that opens is used as it is", elsewhere, elsewhere},
        {"a Windows path finds its name in the card's folder first",
         QStringLiteral("C:\\Users\\x\\both.bmp"), card.path("both.bmp")},
        {"then in the program's folder", QStringLiteral("D:\\logo\\program.bmp"),
         program.path("program.bmp")},
        {"a local path that has gone is looked for by its name too", other.missing("program.bmp"),
         program.path("program.bmp")},
        {"found nowhere: the stored path, for the report", QStringLiteral("C:\\none.bmp"),
         QStringLiteral("C:\\none.bmp")},
        {"a folder is no picture file", QStringLiteral("C:\\folder.bmp"),
         QStringLiteral("C:\\folder.bmp")},
        {"no name at all", QString(), QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(finder.locate(c.stored), c.found) << c.what;

    // The picture drawn is the one found: 2 pixels wide, not the program folder's 3.
    EXPECT_EQ(finder.load(QStringLiteral("C:\\Users\\x\\both.bmp")).naturalSize(),
              QSizeF(2 * 25.4 / 96, 2 * 25.4 / 96));
    EXPECT_TRUE(finder.load(QStringLiteral("C:\\none.bmp")).isNull());
}

TEST(PictureFinder, AnEmptyFolderIsNotSearched) {
    // The card has no folder before it was read or written; the name alone would be looked
    // for in the process's current folder.
    PictureFiles here;
    // The bait: joining an empty folder to the name would find this file once the current folder
    // is changed.
    here.png("logo.bmp", 2, 2);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(here.path("")));
    EXPECT_EQ(PictureFinder().locate(QStringLiteral("C:\\logo.bmp")),
              QStringLiteral("C:\\logo.bmp"));
    EXPECT_EQ(PictureFinder(QString(), QString()).locate(QStringLiteral("C:\\logo.bmp")),
              QStringLiteral("C:\\logo.bmp"));
    // The current folder belongs to the whole process, so later tests would inherit it if it were
    // not put back.
    QDir::setCurrent(before);
}

}  // namespace
