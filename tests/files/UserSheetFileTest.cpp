// The user sheet file: what it keeps, and what a file that cannot be used leaves.
#include "files/UserSheetFile.h"
#include "support/ScriptedPrompter.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a sheet that differs from the defaults in name, card width and horizontal pitch only. The
// pitch follows from the width, with a gap of 4: a width of 91 gives a pitch of 95.
UserSheet cardPaper(const char* name, int cardWidth) {
    UserSheet s;
    s.Name = QString::fromUtf8(name);
    s.CardWidth = cardWidth;
    s.PitchX = cardWidth + 4;
    return s;
}

// Wraps sheet objects in a valid header. The text in more lands between the version and the
// sheets, so it must end in a comma of its own, as in "printerScale": {...}, while sheets is a
// comma-separated list without a comma at its end.
QByteArray withSheets(const QByteArray& sheets, const QByteArray& more = {}) {
    return R"({"format": "tavrin-sheets", "version": 1, )" + more + R"("sheets": [)" + sheets +
           "]}";
}

// A sheet with every value in order. Its numbers are compared one by one in the defaults test, and
// elsewhere it is the sheet that must survive beside bad ones.
const QByteArray kGoodSheet =
    R"({"name": "良い", "paper": "B5", "cardWidth": 86, "cardHeight": 54, "columns": 2,
        "rows": 4, "marginLeft": 3, "marginTop": 10, "pitchX": 90, "pitchY": 60,
        "marks": "frameLines"})";

// A round trip: whatever is written must come back equal, with no message shown. Comparing whole
// books means that a new field which is compared but not saved fails here once the test gives it a
// value other than its default.
TEST(UserSheetFile, KeepsEverySheetTheCurrentOneAndTheScale) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kUserSheetFileName));
    UserSheetBook book;
    book.Sheets = {cardPaper("エーワン 51002", 91), cardPaper("86×54, 名刺", 86)};
    book.Sheets[1].PaperSize = UserSheet::Paper::Letter;
    book.Sheets[1].PrintedMarks = UserSheet::Marks::CutMarksYellow;
    book.Sheets[1].MarginLeft = -3;  // kept as typed; the checks are the layout's business
    // The current sheet is kept by name, not by index, so the name must match one in the list; a
    // name that matches none is dropped on reading.
    book.Current = book.Sheets[1].Name;
    book.CurrentSheetType = 6;
    book.Duplex = {true, 1.5, -0.5};
    // The two scales differ, so that x and y changed over in writing or reading would be noticed.
    ASSERT_TRUE(WriteUserSheetFile(path, book, 99.5, 100.3));

    UserSheetBook read;
    read.Sheets.push_back(cardPaper("古い", 90));  // a read starts from an empty book
    double scaleX = 0, scaleY = 0;
    ScriptedPrompter prompter;
    ReadUserSheetFile(path, read, scaleX, scaleY, prompter);
    EXPECT_EQ(read, book);
    EXPECT_EQ(scaleX, 99.5);
    EXPECT_EQ(scaleY, 100.3);
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// Covers two kinds of absence: no file at all, then a valid file that lacks the optional entries.
// Both count as normal, so neither the message list nor the parse result may report a problem.
TEST(UserSheetFile, AMissingFileOrValueGivesTheDefaultsSilently) {
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    UserSheetBook book;
    // Left over from before on purpose: the read must clear the book even when there is no file to
    // fill it from.
    book.Sheets.push_back(cardPaper("前の", 91));
    double scaleX = 95, scaleY = 95;
    ReadUserSheetFile(dir.filePath(QStringLiteral("none.json")), book, scaleX, scaleY, prompter);
    EXPECT_EQ(book, UserSheetBook{});
    EXPECT_EQ(scaleX, 100);
    EXPECT_EQ(scaleY, 100);

    // No scale, no current sheet, no back offset: 100 %, a built-in type, no offset, long edge.
    scaleX = scaleY = 95;
    // The scales and the duplex values are set away from their defaults again, so that the parse
    // has to reset them itself and cannot pass by leaving them untouched.
    book.Duplex = {true, 2, 2};
    EXPECT_EQ(ParseUserSheets(withSheets(kGoodSheet), book, scaleX, scaleY), UserSheetParse::Read);
    EXPECT_EQ(scaleX, 100);
    EXPECT_EQ(scaleY, 100);
    EXPECT_EQ(book.Duplex, KeptDuplex{});
    EXPECT_TRUE(book.Current.isEmpty());
    ASSERT_EQ(book.Sheets.size(), 1u);
    const UserSheet& s = book.Sheets[0];
    EXPECT_EQ(s.PaperSize, UserSheet::Paper::B5);
    EXPECT_EQ(s.PrintedMarks, UserSheet::Marks::FrameLines);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments. The order here must match the numbers below: 86 and 54 are the card,
    // 2 and 4 the grid, 3 and 10 the margins, 90 and 60 the pitch.
    EXPECT_EQ((std::array{s.CardWidth, s.CardHeight, s.Columns, s.Rows, s.MarginLeft, s.MarginTop,
                          s.PitchX, s.PitchY}),
              (std::array{86, 54, 2, 4, 3, 10, 90, 60}));
    EXPECT_TRUE(prompter.texts().isEmpty());
}

// Whatever makes the file unusable as a whole, the outcome is the same: Broken, an empty book, a
// scale of 100 and one message. The file stays as it was until KeepUnreadUserSheetFile copies it.
TEST(UserSheetFile, ABrokenFileLeavesTheBuiltInTypesWithAMessage) {
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The binary case passes its length of 10 because it ends in two zero bytes, which a plain
    // string literal would lose. The cases with another format or a later version are valid JSON,
    // so they are refused for what they say and not for their syntax.
    const Case cases[] = {
        {"not JSON", "{\"format\": \"tavrin-sheets\", \"sheets\": ["},
        {"another file", R"({"format": "something", "version": 1, "sheets": []})"},
        {"a later version", R"({"format": "tavrin-sheets", "version": 2, "sheets": []})"},
        {"a list, not an object", "[1, 2]"},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)},
        {"too large", QByteArray(2 * 1024 * 1024, ' ')},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(kUserSheetFileName));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        ScriptedPrompter prompter;
        UserSheetBook book;
        book.Sheets.push_back(cardPaper("前の", 91));
        // Neither 97 nor the sheet added above may survive the failed read; otherwise old settings
        // would pass for those of the file.
        double scaleX = 97, scaleY = 97;
        EXPECT_EQ(ReadUserSheetFile(path, book, scaleX, scaleY, prompter), UserSheetParse::Broken)
            << c.name;
        EXPECT_EQ(book, UserSheetBook{}) << c.name;
        EXPECT_EQ(scaleX, 100) << c.name;
        EXPECT_EQ(prompter.texts(),
                  QStringList{QStringLiteral("tavrin-sheets.json が読めません。\rユーザ設定のシー"
                                             "トは使えません。組み込みのシートと倍率 100 % で続け"
                                             "ます。")})
            << c.name;
        // Reading leaves the file alone; the program keeps a copy before it writes anew.
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".broken"))) << c.name;
        EXPECT_TRUE(KeepUnreadUserSheetFile(path)) << c.name;
        QFile kept(path + QStringLiteral(".broken"));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << c.name;
        // The copy is compared byte by byte, zero bytes and the 2 MB case included, since it is
        // what the user has left of the file after the next write.
        EXPECT_EQ(kept.readAll(), c.bytes) << c.name;
    }
}

// Bad parts cost only themselves: the parse answers Partly, the good sheet stays, and a bad scale,
// back offset or edge falls back to its default. The last part reads one such case from disk to
// check the message.
TEST(UserSheetFile, SheetsAndValuesThatCannotBeUsedAreLeftOut) {
    struct Case {
        const char* name;
        QByteArray bytes;
        std::size_t sheets;  // the good sheet is always among them
        double scaleX;
        bool current;
    };
    // Each entry fails for a reason of its own: an empty name, a paper that is not known, a width
    // that is no whole number, far too many rows, missing numbers, and a string where an object
    // belongs.
    const QByteArray bad[] = {
        R"({"name": "", "paper": "A4", "cardWidth": 86, "cardHeight": 54, "columns": 2,
            "rows": 4, "marginLeft": 3, "marginTop": 10, "pitchX": 90, "pitchY": 60,
            "marks": "none"})",
        R"({"name": "A3", "paper": "A3", "cardWidth": 86, "cardHeight": 54, "columns": 2,
            "rows": 4, "marginLeft": 3, "marginTop": 10, "pitchX": 90, "pitchY": 60,
            "marks": "none"})",
        R"({"name": "半端", "paper": "A4", "cardWidth": 85.6, "cardHeight": 54, "columns": 2,
            "rows": 4, "marginLeft": 3, "marginTop": 10, "pitchX": 90, "pitchY": 60,
            "marks": "none"})",
        R"({"name": "巨大", "paper": "A4", "cardWidth": 86, "cardHeight": 54, "columns": 2,
            "rows": 100000, "marginLeft": 3, "marginTop": 10, "pitchX": 90, "pitchY": 60,
            "marks": "none"})",
        R"({"name": "欠け", "paper": "A4", "cardWidth": 86, "marks": "none"})",
        R"("文字列")",
    };
    std::vector<Case> cases;
    // The bad sheet's own text serves as the case name. Case keeps only the pointer, which stays
    // valid because the array bad outlives cases and is not changed.
    for (const QByteArray& b : bad)
        cases.push_back({b.constData(), withSheets(kGoodSheet + "," + b), 1, 100, false});
    cases.push_back(
        {"the same name twice", withSheets(kGoodSheet + "," + kGoodSheet), 1, 100, false});
    // An x of 150 is refused and read as 100, while the sheet beside it is kept.
    cases.push_back({"a scale out of range",
                     withSheets(kGoodSheet, R"("printerScale": {"x": 150, "y": 100}, )"), 1, 100,
                     false});
    // The offset 0.3 is refused although 1.5 and -0.5 pass in the round trip, so being a small
    // number is not enough. The others are too far out, a string for a number, a number for an
    // object, and an unknown edge. Each text ends in the comma withSheets needs.
    for (const char* duplex :
         {R"("backOffset": {"x": 0.3, "y": 0}, )", R"("backOffset": {"x": 0, "y": -12}, )",
          R"("backOffset": {"x": "1", "y": 0}, )", R"("backOffset": 1, )",
          R"("duplexEdge": "top", )"})
        cases.push_back({duplex, withSheets(kGoodSheet, duplex), 1, 100, false});
    // The name matches no sheet in the file, so Current must come back empty instead of pointing
    // at nothing.
    cases.push_back({"a current sheet that is not there",
                     withSheets(kGoodSheet, R"("current": {"name": "無い", "sheetType": 2}, )"), 1,
                     100, false});
    for (const Case& c : cases) {
        UserSheetBook book;
        double scaleX = 0, scaleY = 0;
        EXPECT_EQ(ParseUserSheets(c.bytes, book, scaleX, scaleY), UserSheetParse::Partly) << c.name;
        // This one must stop the test, as the next line reads the first sheet and would go out of
        // bounds in an empty book.
        ASSERT_EQ(book.Sheets.size(), c.sheets) << c.name;
        EXPECT_EQ(book.Sheets[0].Name, QStringLiteral("良い")) << c.name;
        EXPECT_EQ(scaleX, c.scaleX) << c.name;
        EXPECT_EQ(!book.Current.isEmpty(), c.current) << c.name;
        EXPECT_EQ(book.Duplex, KeptDuplex{}) << c.name;
    }

    // Read from a file, the sheets that are good are used, after a message.
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kUserSheetFileName));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first case holds the good sheet followed by the one with the empty name, so one of the
    // two is left after reading.
    f.write(cases.front().bytes);
    f.close();
    ScriptedPrompter prompter;
    UserSheetBook book;
    double scaleX = 100, scaleY = 100;
    ReadUserSheetFile(path, book, scaleX, scaleY, prompter);
    EXPECT_EQ(book.Sheets.size(), 1u);
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral(
                  "tavrin-sheets.json の一部が読めませんでした。\r読めたシートだけを使います。")});
}

// A write either replaces the file whole or leaves it as it was. A folder in the way is tried
// first, as it needs no special disk; the full disk comes after it.
TEST(UserSheetFile, AFailedWriteLeavesTheOldFile) {
    UserSheetBook book;
    book.Sheets = {cardPaper("一枚目", 91)};
    {
        // A folder in the file's place is never replaced.
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("folder.json"));
        ASSERT_TRUE(QDir().mkdir(folder));
        EXPECT_FALSE(WriteUserSheetFile(folder, book, 100, 100));
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
    SmallDisk disk;
    // Without the small disk the test ends here as skipped; the folder check above has run by
    // then.
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    const QString path = disk.path(QString::fromLatin1(kUserSheetFileName));
    ASSERT_TRUE(WriteUserSheetFile(path, book, 100, 100));
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // The bytes of a write that succeeded are what the failed write must leave behind.
    const QByteArray old = before.readAll();
    before.close();
    // Many more sheets than the full disk holds.
    for (int i = 0; i < 200; ++i) book.Sheets.push_back(cardPaper("もう一枚", 86 + i % 5));
    // The index makes the names differ, since a name used twice is not kept twice on reading.
    for (std::size_t i = 0; i < book.Sheets.size(); ++i) book.Sheets[i].Name += QString::number(i);
    // There are 201 sheets now, so even 21 bytes for each would make 4221, more than the 4096 left
    // free. The write has to fail for lack of room.
    disk.fillLeaving(4096);
    EXPECT_FALSE(WriteUserSheetFile(path, book, 100, 100));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
}

// An update writes the part the user changed over the file as another copy of the program left
// it: the sheets with the scale it holds, or the scale with its sheets.
TEST(UserSheetFile, AnUpdateKeepsThePartThatWasNotChanged) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kUserSheetFileName));
    // This is what the other copy left in the file, always with a scale of 98. The update is
    // always given mine and 101, so each value read back tells which side it came from.
    UserSheetBook theirs;
    theirs.Sheets = {cardPaper("向こうの", 91)};
    theirs.Current = theirs.Sheets[0].Name;
    theirs.CurrentSheetType = 1;
    UserSheetBook mine;
    mine.Sheets = {cardPaper("こちらの", 86)};
    struct Case {
        const char* name;
        bool fileThere;
        // A set of UserSheetKey bits naming the parts the user changed; the remaining parts are to
        // come from the file.
        unsigned changed;
        const UserSheetBook* book;
        double scale;
    };
    // With only the scale changed, the file's book stays and 98 becomes 101; with only the sheets
    // changed, the book becomes mine and 98 stays. Without a file there is nothing to keep, so
    // mine is written along with the scale although only the scale is marked.
    const Case cases[] = {
        {"the scale", true, static_cast<unsigned>(UserSheetKey::Scale), &theirs, 101},
        {"the sheets", true, static_cast<unsigned>(UserSheetKey::Book), &mine, 98},
        {"both", true, kAllUserSheetKeys, &mine, 101},
        {"no file", false, static_cast<unsigned>(UserSheetKey::Scale), &mine, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the result of the case before, without which the case with no file would find
        // one.
        QFile::remove(path);
        if (c.fileThere) {
            ASSERT_TRUE(WriteUserSheetFile(path, theirs, 98, 98));
        }
        ASSERT_TRUE(UpdateUserSheetFile(path, mine, 101, 101, c.changed));
        UserSheetBook read;
        double scaleX = 0, scaleY = 0;
        ScriptedPrompter prompter;
        EXPECT_EQ(ReadUserSheetFile(path, read, scaleX, scaleY, prompter), UserSheetParse::Read);
        // The whole book is compared, so the current sheet and its type must travel with the
        // sheets.
        EXPECT_EQ(read, *c.book);
        EXPECT_EQ(scaleX, c.scale);
        EXPECT_EQ(scaleY, c.scale);
    }
}

// The duplex edge and the back offset are a part of their own: changing them keeps the sheets
// and the scale another copy wrote, and changing those keeps them.
TEST(UserSheetFile, TheBackOffsetIsUpdatedApart) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(kUserSheetFileName));
    UserSheetBook theirs;
    theirs.Sheets = {cardPaper("向こうの", 91)};
    theirs.Duplex = {true, -1, 0.5};
    UserSheetBook mine;
    mine.Sheets = {cardPaper("こちらの", 86)};
    // Differs from theirs in all three values, so a mixture of the two would be noticed as well.
    mine.Duplex = {false, 2, -1.5};
    struct Case {
        const char* name;
        unsigned changed;
        const UserSheetBook* sheets;
        double scale;
        KeptDuplex duplex;
    };
    // In each row one part comes from mine and the other two from the file: for the back offset,
    // the sheets of theirs and the scale 98 stay while the duplex values become false, 2 and -1.5.
    const Case cases[] = {
        {"the back offset", static_cast<unsigned>(UserSheetKey::Duplex), &theirs, 98, mine.Duplex},
        {"the sheets", static_cast<unsigned>(UserSheetKey::Book), &mine, 98, theirs.Duplex},
        {"the scale", static_cast<unsigned>(UserSheetKey::Scale), &theirs, 101, theirs.Duplex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, so that no case starts from the update before it.
        ASSERT_TRUE(WriteUserSheetFile(path, theirs, 98, 98));
        ASSERT_TRUE(UpdateUserSheetFile(path, mine, 101, 101, c.changed));
        UserSheetBook read;
        double scaleX = 0, scaleY = 0;
        ScriptedPrompter prompter;
        EXPECT_EQ(ReadUserSheetFile(path, read, scaleX, scaleY, prompter), UserSheetParse::Read);
        // Only the sheets are compared, not the whole book, because the duplex values sit in the
        // same book but may come from the other side.
        EXPECT_EQ(read.Sheets, c.sheets->Sheets);
        EXPECT_EQ(scaleX, c.scale);
        EXPECT_EQ(read.Duplex, c.duplex);
    }
}

// The copy of a file that could not be read fails like a write: a folder in the copy's place,
// a full disk. An older copy stays until a new one is whole.
TEST(UserSheetFile, ACopyOfAnUnreadFileThatCannotBeWrittenIsAFailure) {
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromLatin1(kUserSheetFileName));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{broken");
        f.close();
        // A folder under the copy's name cannot be overwritten by a file, which makes the copy
        // fail without a full disk.
        ASSERT_TRUE(QDir().mkdir(path + QStringLiteral(".broken")));
        EXPECT_FALSE(KeepUnreadUserSheetFile(path));
        EXPECT_EQ(UnreadUserSheetFileNotKeptMessage(path),
                  QStringLiteral("読めなかった %1 の写しを %1.broken に書き込めませんでした。\r"
                                 "ユーザ設定のシートを保存すると、読めなかった内容は残りません。")
                      .arg(path));
        EXPECT_TRUE(KeepUnreadUserSheetFile(dir.filePath("none.json")));  // nothing to keep
    }
    SmallDisk disk;
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    const QString path = disk.path(QString::fromLatin1(kUserSheetFileName));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(8192, '{'));
    f.close();
    // This first copy must succeed: it is the older copy that the failed one below must not
    // damage.
    ASSERT_TRUE(KeepUnreadUserSheetFile(path));
    // Opening for writing alone empties the file, so it then holds 20000 new bytes and nothing of
    // the 8192 before.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(20000, '['));
    f.close();
    // Filled only now, as the file itself needed room. The copy needs 20000 bytes and finds 4096.
    disk.fillLeaving(4096);
    EXPECT_FALSE(KeepUnreadUserSheetFile(path));
    QFile kept(path + QStringLiteral(".broken"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Still the first copy in full, neither cut short nor mixed with the new bytes.
    EXPECT_EQ(kept.readAll(), QByteArray(8192, '{'));
}

}  // namespace
