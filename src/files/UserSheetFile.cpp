/*
 * Turns the user sheet file's JSON into a UserSheetBook and the printer's scale, and back again.
 * Reading goes from the path through a size limit and ParseUserSheets, which refuses a file of the
 * wrong form but otherwise drops single bad entries and says so in its result. Writing goes
 * through UserSheetBytes to one whole-file write. Both directions share the tables of papers,
 * marks and number keys, so a key or name changed there changes for both. UpdateUserSheetFile
 * reads the file again before it writes, to merge one kind of change into what is on the disk.
 */
#include "files/UserSheetFile.h"

#include "ports/Prompter.h"
#include "system/OutputFile.h"
#include "system/RegularFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <optional>

namespace {

// Larger than any file of a few hundred sheets; a larger one is not this file.
constexpr qint64 kLargestFile = 1024 * 1024;

// The reader looks up the name and the writer looks up the value. A paper without an entry here
// would be written with no "paper" key, and sheetOf would then drop that sheet at the next read.
constexpr struct {
    UserSheet::Paper paper;
    const char* name;
} kPapers[] = {{UserSheet::Paper::A4, "A4"},
               {UserSheet::Paper::B5, "B5"},
               {UserSheet::Paper::Letter, "Letter"}};

// Works as kPapers does: each value of UserSheet::Marks needs an entry, or a sheet saved with it
// is lost when it is read back.
constexpr struct {
    UserSheet::Marks marks;
    const char* name;
} kMarks[] = {
    {UserSheet::Marks::None, "none"},
    {UserSheet::Marks::CutMarksBlack, "cutMarksBlack"},
    {UserSheet::Marks::CutMarksYellow, "cutMarksYellow"},
    {UserSheet::Marks::FrameLines, "frameLines"},
};

// Ties a JSON key to the UserSheet member that holds its number, so that one loop can read or
// write them all.
struct NumberField {
    const char* key;
    int UserSheet::*field;
};

// Every key here is required when a sheet is read: with one more entry, sheets in files saved
// before it would be dropped for lack of that key.
constexpr NumberField kNumbers[] = {
    {"cardWidth", &UserSheet::CardWidth},   {"cardHeight", &UserSheet::CardHeight},
    {"columns", &UserSheet::Columns},       {"rows", &UserSheet::Rows},
    {"marginLeft", &UserSheet::MarginLeft}, {"marginTop", &UserSheet::MarginTop},
    {"pitchX", &UserSheet::PitchX},         {"pitchY", &UserSheet::PitchY},
};

// A missing key arrives as an undefined value, which is not a double, and so fails like a string
// does. 91 passes, 91.5 differs from its floor and fails, and 1000 is beyond the limit. The limit
// is tested before the cast, so the number always fits an int.
std::optional<int> wholeNumber(const QJsonValue& v) {
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d) || std::abs(d) > kUserSheetValueLimit) return std::nullopt;
    return static_cast<int>(d);
}

// A sheet is taken entire or not at all: one missing or unusable value gives none, so the defaults
// of UserSheet never stand in for something the file lacks. The name is trimmed only for the test
// for emptiness and is stored as it was written.
std::optional<UserSheet> sheetOf(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    UserSheet s;
    s.Name = o.value(QLatin1String("name")).toString();
    if (s.Name.trimmed().isEmpty()) return std::nullopt;
    const QString paper = o.value(QLatin1String("paper")).toString();
    bool paperKnown = false;
    for (const auto& p : kPapers)
        if (paper == QLatin1String(p.name)) s.PaperSize = p.paper, paperKnown = true;
    const QString marks = o.value(QLatin1String("marks")).toString();
    bool marksKnown = false;
    for (const auto& m : kMarks)
        if (marks == QLatin1String(m.name)) s.PrintedMarks = m.marks, marksKnown = true;
    if (!paperKnown || !marksKnown) return std::nullopt;
    for (const NumberField& n : kNumbers) {
        const std::optional<int> v = wholeNumber(o.value(QLatin1String(n.key)));
        if (!v) return std::nullopt;
        s.*n.field = *v;
    }
    return s;
}

// An absent scale is normal and gives 100 with `usable` untouched. A present one that is no number
// or out of range also gives 100 but clears `usable`: 95 is returned as 95, while 120 gives 100
// and makes the read Partly.
double scaleOf(const QJsonValue& v, bool& usable) {
    if (v.isUndefined()) return 100;
    const double d = v.toDouble(-1);
    if (!v.isDouble() || !(d >= kLeastPrinterScale && d <= kGreatestPrinterScale)) {
        usable = false;
        return 100;
    }
    return d;
}

// A back offset of the file: a multiple of 0.5 mm within kGreatestKeptBackOffset, else 0.
double backOffsetOf(const QJsonValue& v, bool& usable) {
    if (v.isUndefined()) return 0;
    const double d = v.toDouble();
    // Doubling turns steps of 0.5 into whole numbers: 1.5 becomes 3 and passes, while 0.7 becomes
    // 1.4, lies 0.4 from the nearest whole number and is refused. The small tolerance lets
    // rounding noise through, and the return below takes it off.
    if (!v.isDouble() || !(std::fabs(d) <= kGreatestKeptBackOffset) ||
        std::fabs(d * 2 - std::round(d * 2)) > 1e-9) {
        usable = false;
        return 0;
    }
    return std::round(d * 2) / 2;
}

// Clears `usable` on a bad value but never sets it, so a fault found earlier in the file is kept.
// A "backOffset" that is no object reads as an empty one, which gives 0 for both offsets.
KeptDuplex duplexOf(const QJsonObject& root, bool& usable) {
    KeptDuplex d;
    const QJsonValue back = root.value(QLatin1String("backOffset"));
    if (!back.isUndefined() && !back.isObject()) usable = false;
    d.BackX = backOffsetOf(back.toObject().value(QLatin1String("x")), usable);
    d.BackY = backOffsetOf(back.toObject().value(QLatin1String("y")), usable);
    const QJsonValue edge = root.value(QLatin1String("duplexEdge"));
    if (edge == QJsonValue(QLatin1String("short")))
        d.ShortEdge = true;
    else if (!edge.isUndefined() && edge != QJsonValue(QLatin1String("long")))
        usable = false;
    return d;
}

}  // namespace

// The comparison is exact, including case and blanks. The pointer leads into Sheets, so it must
// not be kept across a change of that vector.
const UserSheet* UserSheetBook::find(const QString& name) const {
    for (const UserSheet& s : Sheets)
        if (s.Name == name) return &s;
    return nullptr;
}

UserSheetParse ParseUserSheets(QByteArrayView bytes, UserSheetBook& book, double& scaleX,
                               double& scaleY) {
    // The results are reset before anything can fail, so a Broken return leaves an empty book and
    // 100 %, never values of an earlier read.
    book = UserSheetBook{};
    scaleX = scaleY = 100;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) return UserSheetParse::Broken;
    const QJsonObject root = json.object();
    if (root.value(QLatin1String("format")).toString() != QLatin1String("tavrin-sheets") ||
        root.value(QLatin1String("version")).toInt() != 1)
        return UserSheetParse::Broken;

    // From here on the file has the right form, and a bad part only clears this flag, which turns
    // the result from Read into Partly.
    bool whole = true;
    const QJsonValue sheets = root.value(QLatin1String("sheets"));
    if (!sheets.isUndefined() && !sheets.isArray()) whole = false;
    for (const QJsonValue& v : sheets.toArray()) {
        const std::optional<UserSheet> s = sheetOf(v);
        // Of two sheets with one name the first stays, which keeps the names in the book unique,
        // as find() and Current need.
        if (!s || book.find(s->Name)) {
            whole = false;
            continue;
        }
        book.Sheets.push_back(*s);
    }

    const QJsonObject scale = root.value(QLatin1String("printerScale")).toObject();
    scaleX = scaleOf(scale.value(QLatin1String("x")), whole);
    scaleY = scaleOf(scale.value(QLatin1String("y")), whole);
    book.Duplex = duplexOf(root, whole);

    // Must come after the sheets are read, because the name counts only if find() knows it.
    const QJsonValue current = root.value(QLatin1String("current"));
    if (current.isObject()) {
        const QJsonObject c = current.toObject();
        const QString name = c.value(QLatin1String("name")).toString();
        if (book.find(name)) {
            book.Current = name;
            book.CurrentSheetType = c.value(QLatin1String("sheetType")).toInt();
        } else {
            whole = false;
        }
    }
    return whole ? UserSheetParse::Read : UserSheetParse::Partly;
}

QByteArray UserSheetBytes(const UserSheetBook& book, double scaleX, double scaleY) {
    QJsonArray sheets;
    for (const UserSheet& s : book.Sheets) {
        QJsonObject o;
        o.insert(QLatin1String("name"), s.Name);
        for (const auto& p : kPapers)
            if (p.paper == s.PaperSize) o.insert(QLatin1String("paper"), QLatin1String(p.name));
        for (const NumberField& n : kNumbers) o.insert(QLatin1String(n.key), s.*n.field);
        for (const auto& m : kMarks)
            if (m.marks == s.PrintedMarks) o.insert(QLatin1String("marks"), QLatin1String(m.name));
        sheets.append(o);
    }
    QJsonObject root;
    root.insert(QLatin1String("format"), QLatin1String("tavrin-sheets"));
    root.insert(QLatin1String("version"), 1);
    // The absent key is how the file says that a built-in type is current. CurrentSheetType goes
    // with it, and is 0 when such a file is read back.
    if (!book.Current.isEmpty())
        root.insert(QLatin1String("current"),
                    QJsonObject{{QLatin1String("name"), book.Current},
                                {QLatin1String("sheetType"), book.CurrentSheetType}});
    root.insert(QLatin1String("printerScale"),
                QJsonObject{{QLatin1String("x"), scaleX}, {QLatin1String("y"), scaleY}});
    root.insert(QLatin1String("backOffset"), QJsonObject{{QLatin1String("x"), book.Duplex.BackX},
                                                         {QLatin1String("y"), book.Duplex.BackY}});
    root.insert(QLatin1String("duplexEdge"),
                QLatin1String(book.Duplex.ShortEdge ? "short" : "long"));
    root.insert(QLatin1String("sheets"), sheets);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

UserSheetParse ReadUserSheetFile(const QString& path, UserSheetBook& book, double& scaleX,
                                 double& scaleY, Prompter& prompter) {
    book = UserSheetBook{};
    scaleX = scaleY = 100;
    QFile file(path);
    if (!file.exists()) return UserSheetParse::Missing;
    // Stays Broken when the file cannot be opened or is too large, so those cases share the
    // message and the reset with a file of the wrong form.
    UserSheetParse parse = UserSheetParse::Broken;
    if (OpenRegularFile(file) && file.size() <= kLargestFile)
        parse = ParseUserSheets(file.read(kLargestFile + 1), book, scaleX, scaleY);
    file.close();
    if (parse == UserSheetParse::Read) return parse;
    if (parse == UserSheetParse::Broken) {
        book = UserSheetBook{};
        scaleX = scaleY = 100;
        prompter.notify(QString::fromLatin1(kUserSheetFileName) +
                        QStringLiteral(" が読めません。") + QChar(13) +
                        QStringLiteral("ユーザ設定のシートは使えません。組み込みのシートと倍率 "
                                       "100 % で続けます。"));
    } else {
        prompter.notify(QString::fromLatin1(kUserSheetFileName) +
                        QStringLiteral(" の一部が読めませんでした。") + QChar(13) +
                        QStringLiteral("読めたシートだけを使います。"));
    }
    return parse;
}

bool KeepUnreadUserSheetFile(const QString& path) {
    QFile file(path);
    if (!OpenRegularFile(file)) return true;
    const QByteArray bytes = file.readAll();
    // Asked before close(), which may reset the error. A file read only in part must not replace
    // an older copy.
    const bool readWhole = file.error() == QFileDevice::NoError;
    file.close();
    const QString kept = path + QStringLiteral(".broken");
    return readWhole && WriteWholeFile(kept, bytes);
}

// The file is the base and `changed` picks what the caller's values replace. With Scale alone (2),
// the bits 1 and 4 are clear, so sheets, current sheet and duplex come from the disk and only the
// scale is the caller's. If the file does not parse as Read, nothing is merged and all the
// caller's values are written.
bool UpdateUserSheetFile(const QString& path, const UserSheetBook& book, double scaleX,
                         double scaleY, unsigned changed) {
    UserSheetBook written = book;
    QFile file(path);
    if (OpenRegularFile(file) && file.size() <= kLargestFile) {
        UserSheetBook disk;
        double diskX = 100, diskY = 100;
        if (ParseUserSheets(file.read(kLargestFile + 1), disk, diskX, diskY) ==
            UserSheetParse::Read) {
            if ((changed & static_cast<unsigned>(UserSheetKey::Book)) == 0) {
                // Duplex lies inside the book but has a key of its own. It is put back after the
                // disk's book is copied over, so that the next test alone decides whose duplex is
                // written.
                const KeptDuplex mine = written.Duplex;
                written = disk;
                written.Duplex = mine;
            }
            if ((changed & static_cast<unsigned>(UserSheetKey::Duplex)) == 0)
                written.Duplex = disk.Duplex;
            if ((changed & static_cast<unsigned>(UserSheetKey::Scale)) == 0) {
                scaleX = diskX;
                scaleY = diskY;
            }
        }
    }
    // Closed before the write, since some systems do not replace a file that is still open.
    file.close();
    return WriteUserSheetFile(path, written, scaleX, scaleY);
}

bool WriteUserSheetFile(const QString& path, const UserSheetBook& book, double scaleX,
                        double scaleY) {
    return WriteWholeFile(path, UserSheetBytes(book, scaleX, scaleY));
}

// Builds the same ".broken" name as KeepUnreadUserSheetFile, and the two must change together.
QString UnreadUserSheetFileNotKeptMessage(const QString& path) {
    return QStringLiteral(
               "読めなかった %1 の写しを %2 に書き込めませんでした。\r"
               "ユーザ設定のシートを保存すると、読めなかった内容は残りません。")
        .arg(path, path + QStringLiteral(".broken"));
}
