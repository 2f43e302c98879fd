// The temporary files a killed write leaves beside the settings, cleared at start-up.
#include "files/StaleTemporaries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Fills a folder with one-byte files whose names and ages cover each reason to remove or keep,
// runs the clean-up against a fixed now, and checks both the list it returns and what is left on
// disk. In the rows that go, a known file name in whatever case is followed by a dot and six
// letters or digits; five, seven or punctuated characters keep the file.
TEST(StaleTemporaries, OnlyOldTemporariesOfOurOwnFilesGo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDateTime now = QDateTime::currentDateTime();
    // One minute past the age limit, so that the result does not hang on how the exact limit is
    // treated.
    const QDateTime old = now.addSecs(-kStaleTemporarySeconds - 60);
    const QDateTime recent = now.addSecs(-60);
    struct Entry {
        const char* name;
        QDateTime modified;
        bool folder;
        bool removed;
    };
    const Entry entries[] = {
        {"tavrin.cfg.a1B2c3", old, false, true},
        {"Tavrin.Pos.ZZZZZZ", old, false, true},
        {"tavrin.prn.000000", old, false, true},
        {"tavrin-sheets.json.Qw3rty", old, false, true},
        {"tavrin-sheets.json.broken.Qw3rty", old, false, true},
        {"tavrin.cfg.a1B2c4", recent, false, false},       // another copy writing now
        {"tavrin-sheets.json.broken", old, false, false},  // the kept copy itself
        {"tavrin.cfg", old, false, false},
        {"tavrin.cfg.abc", old, false, false},
        {"tavrin.cfg.a1B2c3d", old, false, false},
        {"tavrin.cfg.x-y_z1", old, false, false},
        {"card.tvr.a1B2c3", old, false, false},  // not a file of the settings folder
        {"tavrin.cfg.folder", old, true, false},
    };
    for (const Entry& e : entries) {
        const QString path = dir.filePath(QString::fromLatin1(e.name));
        if (e.folder) {
            ASSERT_TRUE(QDir().mkdir(path));
            continue;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.flush();  // so that closing writes nothing more
        // Qt sets the time only through an open file, so this comes before f goes out of scope.
        ASSERT_TRUE(f.setFileTime(e.modified, QFileDevice::FileModificationTime));
    }
    QStringList expected;
    for (const Entry& e : entries)
        if (e.removed) expected.append(QString::fromLatin1(e.name));
    QStringList removed = RemoveStaleTemporaries(dir.path(), ConfigFileNames(), now);
    // Both lists are sorted because the order in which names are returned is no part of what is
    // tested.
    removed.sort();
    expected.sort();
    EXPECT_EQ(removed, expected);
    // A file deleted without being reported, or reported without being deleted, shows only here.
    for (const Entry& e : entries)
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromLatin1(e.name))), !e.removed)
            << e.name;
}

}  // namespace
