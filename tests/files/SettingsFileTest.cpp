/*
 * Checks the settings file: 17 CP932 lines that hold the print offset, the sheet type, a marker
 * and the defaults for new items. ReadSettings parses the file into the program's values; if it is
 * missing or unusable, it tells the user, runs the defaults command and writes a fresh file.
 * WriteSettings and UpdateSettings save the values, the latter only those that changed. The values
 * are passed as references, so a read changes the caller's own variables. One flag, shared by the
 * calls, makes sure that a failed write is told only once.
 */
#include "files/SettingsFile.h"

#include "document/CardDocument.h"
#include "text/Cp932Codec.h"

#include "support/Fifo.h"
#include "support/GTestPrinters.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// The program's values as start-up sets them before reading the settings file.
struct Values {
    double Px = 0;
    double Py = 0;
    std::int16_t SheetType = 1;
    CardItem ItemDefaults = CardDocument::InitialItemDefaults();
    // The result refers to these members, so ParseSettings and ReadSettings store straight into
    // this object, which has to outlive the call.
    SettingsValues refs() { return {Px, Py, SheetType, ItemDefaults}; }
};

QStringList linesOf(const QByteArray& bytes) {
    // The bytes end in CR LF, so the split leaves one empty piece behind the last line. It is
    // taken off and checked here; the lines that remain are the real ones.
    QStringList lines = Cp932Codec::decode(bytes).split("\r\n");
    EXPECT_EQ(lines.takeLast(), QString()) << "ends in CR LF";
    return lines;
}

// Seventeen lines of bytes from a fixed sequence, none of them a line end.
QString randomLines(int count) {
    QByteArray bytes;
    // The shifts work on 32 unsigned bits from a fixed start, so each run tests the same bytes.
    std::uint32_t x = 2463534242u;
    for (int line = 0; line < count; ++line) {
        for (int i = 0; i < 40; ++i) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            char c = static_cast<char>(x & 0xff);
            // A stray CR or LF would add a line and change how many the reader finds.
            if (c == '\r' || c == '\n') c = 'x';
            bytes += c;
        }
        bytes += "\r\n";
    }
    return Cp932Codec::decode(bytes);
}

// A complete file with Px 1.5, sheet type 2 and the given default size, font name and spacing.
QString withDefaults(const char* size, const char* fontName, const char* spacing) {
    return QStringLiteral("\r\n 1.5           0 \r\n 2 \r\n 0 \r\n") + QString::fromLatin1(size) +
           QStringLiteral("\r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n") +
           QString::fromLatin1(spacing) + QStringLiteral("\r\n 0 \r\n") +
           QString::fromUtf8(fontName) + QStringLiteral("\r\n\r\n\r\n");
}

class SettingsFile : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath("tavrin.cfg"); }
    void put(const QString& text) {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Cp932Codec::encode(text));
    }
    QByteArray contents() const {
        QFile f(path());
        // A file that cannot be opened gives no bytes, the same as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads with a defaults command that records its runs and changes the font, as the font
    // dialog would.
    void read() {
        ReadSettings(
            path(), path(), m_values.refs(), m_prompter,
            [this] {
                // The count tells whether the reader found the file usable: it stays 0 for a file
                // that is taken as it is.
                ++m_defaultsRuns;
                m_values.ItemDefaults.FontName = QStringLiteral("IPA明朝");
                m_values.ItemDefaults.FontBold = Cell::boolean(true);
            },
            m_reported);
    }

    QTemporaryDir m_dir;
    Values m_values;
    ScriptedPrompter m_prompter;
    int m_defaultsRuns = 0;
    // Set once a failed write has been told, and it keeps later failures silent. A test that wants
    // to see the message again has to clear it.
    bool m_reported = false;
};

TEST_F(SettingsFile, FirstStartCreatesTheFileAfterTheDefaultsCommand) {
    read();
    EXPECT_EQ(m_prompter.texts(), QStringList({"tavrin.cfg ファイルを作成します。"}));
    EXPECT_EQ(m_defaultsRuns, 1);
    EXPECT_EQ(linesOf(contents()),
              QStringList({"", " 0             0 ", " 1 ", " 0 ", " 10 ", " 0 ", " 0 ", "True",
                           " 0 ", " 0 ", " 0 ", " 0 ", " .2 ", " 0 ", "IPA明朝", "", ""}));
}

// A settings file that is a FIFO cannot be read: the program says so as for a missing one and
// goes on at once.
TEST_F(SettingsFile, AFifoIsReadAsNoFileWithoutWaiting) {
    const Fifo fifo(path());
    ASSERT_TRUE(fifo.made());
    EXPECT_FALSE(fifo.blocksOn([&] { read(); }));
    ASSERT_FALSE(m_prompter.texts().isEmpty());
    // Only the first message is checked. The write that follows may add one of its own, as the
    // next test shows for a link to a FIFO.
    EXPECT_EQ(m_prompter.texts().first(), QStringLiteral("tavrin.cfg ファイルを作成します。"));
    EXPECT_EQ(m_defaultsRuns, 1);
}

// A settings file that is a link to a device or a FIFO is not replaced by a file: the write
// fails as an unwritable one does and the device stays a device. A link to a regular file
// writes that file and stays a link.
TEST_F(SettingsFile, ALinkToADeviceOrAFifoIsNeverReplaced) {
    const QString device = m_dir.filePath("device");
    // Making a device node usually needs special rights. Without them the whole test is skipped,
    // the parts on the FIFO and the regular file included.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here";
    const QString fifo = m_dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString kFailed = QStringLiteral(
        "tavrin.cfg "
        "ファイルを書き込めませんでした。\r設定は終了するまで有効ですが、次の起動には残りません。");
    for (const QString& target : {device, fifo}) {
        // This removes the link of the pass before, not the device or FIFO it points to.
        QFile::remove(path());
        ASSERT_TRUE(QFile::link(target, path()));
        m_prompter.clear();
        // Without this the second target's failed write would go untold, because the first one has
        // already been reported.
        m_reported = false;
        read();
        // Both targets count as no file: the first message is the one for creating, not the one
        // for recreating that an empty file gets.
        EXPECT_EQ(m_prompter.texts(),
                  QStringList({QStringLiteral("tavrin.cfg ファイルを作成します。"), kFailed}))
            << target.toStdString();
        struct stat st {};
        // stat follows the link and so looks at the target, while isSymLink below looks at the
        // path itself. Together they show that neither was replaced.
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode)) << target.toStdString();
        EXPECT_TRUE(QFileInfo(path()).isSymLink());
    }

    // This file does not exist yet, so the link points to nothing and the write has to create the
    // target through it.
    const QString real = m_dir.filePath("real.cfg");
    QFile::remove(path());
    ASSERT_TRUE(QFile::link(real, path()));
    m_prompter.clear();
    m_reported = false;
    m_values.SheetType = 6;
    EXPECT_TRUE(WriteSettings(path(), m_values.refs(), m_prompter, m_reported));
    EXPECT_TRUE(m_prompter.messages().empty());
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), SettingsBytes(m_values.refs()));
}

TEST_F(SettingsFile, WritesTheZonedForm) {
    m_values.Px = -4.5;
    m_values.SheetType = 3;
    m_values.ItemDefaults.Color = Cell::longInteger(16711680);
    const QStringList lines = linesOf(SettingsBytes(m_values.refs()));
    // The lines are picked by index below, so a shorter result has to end the test here.
    ASSERT_EQ(lines.size(), 17);
    // The minus sign takes the place of the leading blank that a positive number has. The second
    // number starts in the 16th column either way.
    EXPECT_EQ(lines[1], QStringLiteral("-4.5           0 "));
    EXPECT_EQ(lines[2], QStringLiteral(" 3 "));
    EXPECT_EQ(lines[11], QStringLiteral(" 16711680 "));
}

TEST_F(SettingsFile, ReadsBackWhatItWrote) {
    m_values.Px = 1.5;
    m_values.Py = -0.5;
    m_values.SheetType = 6;
    CardItem& d = m_values.ItemDefaults;
    d.FontSize = Cell::real(10.5);
    d.FontItalic = Cell::boolean(true);
    d.Spacing = Cell::real(0.35);
    d.FontName = QStringLiteral("ＭＳ Ｐゴシック");
    d.Text = QStringLiteral("株式会社 ①");
    ASSERT_TRUE(WriteSettings(path(), m_values.refs(), m_prompter, m_reported));
    Values back;
    // The file has no line for Kind. The reader has to set it, and the comparison with the written
    // item fails if 99 is still there.
    back.ItemDefaults.Kind = Cell::integer(99);
    EXPECT_EQ(ParseSettings(contents(), back.refs()), SettingsParse::Complete);
    EXPECT_EQ(back.Px, 1.5);
    EXPECT_EQ(back.Py, -0.5);
    EXPECT_EQ(back.SheetType, 6);
    CardItem expected = d;
    expected.FontItalic = Cell::integer(1);  // the word True reads as 1
    EXPECT_EQ(back.ItemDefaults, expected);
}

TEST_F(SettingsFile, BrokenFilesAreRecreatedKeepingWhatWasRead) {
    struct Case {
        const char* name;
        QString text;
        const char* message;
        double px;
        std::int16_t sheetType;
    };
    const Case cases[] = {
        {"ThreeLines", "\r\n 2.5            1 \r\n 4 \r\n", "tavrin.cfg ファイルを再作成します。",
         2.5, 4},
        {"Empty", "", "tavrin.cfg ファイルを再作成します。", 0, 1},
        {"MarkerOne", "\r\n-1            0 \r\n 5 \r\n 1 \r\n 12 \r\n",
         "tavrin.cfg ファイルが不正です。", -1, 5},
        // Complete files whose defaults could make no item: they are not taken either.
        {"RandomBytes", randomLines(17), "tavrin.cfg ファイルが不正です。", 0, 0},
        {"SizeZero", withDefaults(" 0 ", "IPA明朝", " .2 "), "tavrin.cfg ファイルが不正です。", 1.5,
         2},
        {"SizeBeyondTheFontDialog", withDefaults(" 1639 ", "IPA明朝", " .2 "),
         "tavrin.cfg ファイルが不正です。", 1.5, 2},
        {"NoFontName", withDefaults(" 10 ", "", " .2 "), "tavrin.cfg ファイルが不正です。", 1.5, 2},
        {"BlankFontName", withDefaults(" 10 ", "  ", " .2 "), "tavrin.cfg ファイルが不正です。",
         1.5, 2},
        {"NegativeSpacing", withDefaults(" 10 ", "IPA明朝", "-.1 "),
         "tavrin.cfg ファイルが不正です。", 1.5, 2},
    };
    for (const Case& c : cases) {
        m_values = Values();
        m_prompter.clear();
        m_defaultsRuns = 0;
        put(c.text);
        read();
        EXPECT_EQ(m_prompter.texts(), QStringList({c.message})) << c.name;
        EXPECT_EQ(m_defaultsRuns, 1) << c.name;
        EXPECT_EQ(m_values.Px, c.px) << c.name;
        EXPECT_EQ(m_values.SheetType, c.sheetType) << c.name;
        // The item defaults are taken as a whole or not at all: MarkerOne has a size of 12 and
        // another case 1639, but neither gets through.
        EXPECT_EQ(m_values.ItemDefaults.FontSize, Cell::integer(10)) << c.name;  // not read
        const QStringList lines = linesOf(contents());
        ASSERT_EQ(lines.size(), 17) << c.name;
        // The new file holds the sheet type that was kept, so the next start finds a complete file
        // with the same value.
        EXPECT_EQ(lines[2], Cell::integer(c.sheetType).zonedText()) << c.name;
        EXPECT_EQ(lines[3], QStringLiteral(" 0 ")) << c.name;
        EXPECT_EQ(lines[4], QStringLiteral(" 10 ")) << c.name;
        EXPECT_EQ(lines[14], QStringLiteral("IPA明朝")) << c.name;  // from the defaults command
    }
}

TEST_F(SettingsFile, TheLargestAndSmallestUsableDefaultsAreTaken) {
    // The upper limit is 1638, since 1639 is refused above. Below 1 a fraction such as .5 is still
    // a size, while 0 is not. A spacing of 0 is the least that is taken.
    for (const char* size : {" 1638 ", " 1 ", " .5 "}) {
        put(withDefaults(size, "IPA明朝", " 0 "));
        read();
        EXPECT_TRUE(m_prompter.messages().empty()) << size;
        EXPECT_EQ(m_values.ItemDefaults.FontSize.zonedText(), QString::fromLatin1(size));
    }
}

TEST_F(SettingsFile, ValuesAsTheReaderTakesThem) {
    // Line 3 is text, line 8 the word True, the default font name holds a comma, and the file
    // ends after line 15: nothing is reported and nothing rewritten.
    put("\r\n 1             .5 \r\nA4\r\n 0 \r\n 12 \r\n 3 \r\n 4 \r\nTrue\r\nFalse\r\n 1 \r\n"
        "-1 \r\n 255 \r\n .3 \r\n 7 \r\nFont,Rest\r\n");
    // A value the file cannot supply: the reader puts 16 in its place whatever stood there before.
    m_values.ItemDefaults.Kind = Cell::integer(32);
    read();
    EXPECT_TRUE(m_prompter.messages().empty());
    // A text for the sheet type and a missing end are no reason to refuse the file, so the
    // defaults command does not run.
    EXPECT_EQ(m_defaultsRuns, 0);
    EXPECT_TRUE(contents().startsWith("\r\n 1 "));  // untouched
    EXPECT_EQ(m_values.Py, 0.5);
    EXPECT_EQ(m_values.SheetType, 0);  // the sheet layout corrects it later
    const CardItem& d = m_values.ItemDefaults;
    EXPECT_EQ(d.Kind, Cell::integer(16));
    EXPECT_EQ(d.FontSize, Cell::integer(12));
    EXPECT_EQ(d.FontBold, Cell::integer(1));
    EXPECT_EQ(d.FontItalic, Cell::integer(0));
    EXPECT_EQ(d.FontStrikethru, Cell::integer(-1));
    EXPECT_EQ(d.Color, Cell::integer(255));
    EXPECT_EQ(d.Spacing, Cell::real(0.3));
    EXPECT_EQ(d.Height, Cell::integer(7));
    EXPECT_EQ(d.FontName, QStringLiteral("Font"));
    // The comma ends the font name, and what follows it is read as the next field, the item's
    // text. So 15 lines are enough to fill both.
    EXPECT_EQ(d.Text, QStringLiteral("Rest"));
}

TEST_F(SettingsFile, AFileThatEndsInTheDefaultsRepeatsTheColumnBefore) {
    put("\r\n 0             0 \r\n 2 \r\n 0 \r\n 11 \r\n 6 \r\n");
    // The file ends before the font name, and a blank name would make the defaults unusable. The
    // name set here stays and lets the file be accepted.
    m_values.ItemDefaults.FontName = QStringLiteral("kept");
    read();
    EXPECT_TRUE(m_prompter.messages().empty());
    const CardItem& d = m_values.ItemDefaults;
    EXPECT_EQ(d.X, Cell::integer(6));
    for (int column = 3; column <= 10; ++column)
        EXPECT_EQ(d.number(column), Cell::integer(6)) << column;
    // The repeating is for numbers only; a text column without a field keeps its old value.
    EXPECT_EQ(d.FontName, QStringLiteral("kept"));

    // Column 1 has no column before it: without a size the file is no usable one.
    put("\r\n 0             0 \r\n 2 \r\n 0 \r\n");
    // Back to the starting values, so that the 11 read above cannot pass for the size that should
    // still be 10.
    m_values = Values();
    read();
    EXPECT_EQ(m_prompter.texts(), QStringList({"tavrin.cfg ファイルが不正です。"}));
    EXPECT_EQ(m_values.ItemDefaults.FontSize, Cell::integer(10));
}

TEST_F(SettingsFile, AFailedWriteKeepsTheValuesAndTellsOnce) {
    const QString unwritable = m_dir.filePath("no/such/folder/tavrin.cfg");
    m_values.SheetType = 4;
    EXPECT_FALSE(WriteSettings(unwritable, m_values.refs(), m_prompter, m_reported));
    // Fails like the first, but silently: the flag was set by the call before.
    EXPECT_FALSE(WriteSettings(unwritable, m_values.refs(), m_prompter, m_reported));
    ReadSettings(
        unwritable, unwritable, m_values.refs(), m_prompter, [] {}, m_reported);
    // Two messages for three failed writes. ReadSettings still announces that it creates the file,
    // but its own failed write adds nothing.
    EXPECT_EQ(m_prompter.texts(),
              QStringList({"tavrin.cfg ファイルを書き込めませんでした。\r"
                           "設定は終了するまで有効ですが、次の起動には残りません。",
                           "tavrin.cfg ファイルを作成します。"}));
    EXPECT_EQ(m_values.SheetType, 4);
}

// Only the values a change touched are written; the others are what the file holds now, as
// another copy of the program may have written them. A file that cannot be read whole gets all.
TEST_F(SettingsFile, AnUpdateWritesOnlyTheChangedValuesOverTheFile) {
    // The two sets differ in each value compared below, so it can be told where a value in the
    // file came from: the size of 24 is only in this one, and the font name only in the other.
    Values other;
    other.Px = 3;
    other.Py = -2;
    other.SheetType = 5;
    other.ItemDefaults.FontSize = Cell::integer(24);
    const QByteArray otherFile = SettingsBytes(other.refs());
    Values mine;
    mine.Px = -4.5;
    mine.Py = 1;
    mine.SheetType = 2;
    mine.ItemDefaults.FontName = QStringLiteral("IPA明朝");

    struct Case {
        const char* name;
        std::optional<QByteArray> file;  // none: no file
        unsigned changed;
        double px, py;
        int sheetType;
        // Points to the set whose item defaults the file should hold afterwards; they are taken
        // over as one block.
        const Values* defaults;
    };
    // The offset is one key for two numbers, so Px and Py change together. In the short file the 3
    // could be read, but the file is not complete, and so -4.5 and all the other values are
    // written from the program.
    const Case cases[] = {
        {"the offset", otherFile, static_cast<unsigned>(SettingsKey::Offset), -4.5, 1, 5, &other},
        {"the sheet type", otherFile, static_cast<unsigned>(SettingsKey::SheetType), 3, -2, 2,
         &other},
        {"the defaults", otherFile, static_cast<unsigned>(SettingsKey::ItemDefaults), 3, -2, 5,
         &mine},
        {"all of them", otherFile, kAllSettingsKeys, -4.5, 1, 2, &mine},
        {"no file", std::nullopt, static_cast<unsigned>(SettingsKey::SheetType), -4.5, 1, 2, &mine},
        {"a short file", QByteArray("\r\n 3  0 \r\n"),
         static_cast<unsigned>(SettingsKey::SheetType), -4.5, 1, 2, &mine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        if (c.file) put(Cp932Codec::decode(*c.file));
        // The merge with the file must not flow back into the program: the other copy's sheet type
        // 5 may end up in the file, but not in these values.
        const Values before = mine;
        ASSERT_TRUE(UpdateSettings(path(), mine.refs(), c.changed, m_prompter, m_reported));
        Values back;
        ASSERT_EQ(ParseSettings(contents(), back.refs()), SettingsParse::Complete);
        EXPECT_EQ(back.Px, c.px);
        EXPECT_EQ(back.Py, c.py);
        EXPECT_EQ(back.SheetType, c.sheetType);
        EXPECT_EQ(back.ItemDefaults.FontSize, c.defaults->ItemDefaults.FontSize);
        EXPECT_EQ(back.ItemDefaults.FontName, c.defaults->ItemDefaults.FontName);
        EXPECT_EQ(mine.Px, before.Px);  // the program's values stay its own
        EXPECT_EQ(mine.SheetType, before.SheetType);
    }
    // An update makes a missing or short file without announcing it, unlike ReadSettings at the
    // start.
    EXPECT_TRUE(m_prompter.messages().empty());
}

}  // namespace
