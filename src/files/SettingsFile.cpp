/*
 * Reads, writes and merges the settings file, whose values are known only by their order.
 * ParseSettings and SettingsBytes are the two sides of that order and must change together.
 * ReadSettings loads the file and, when it is not usable, has the defaults set and writes a new
 * one. UpdateSettings combines the file's values with the changed ones before writing.
 * SettingsValues refers to variables held elsewhere, which is why a const one can still be filled.
 */
#include "files/SettingsFile.h"

#include "files/FieldReader.h"
#include "files/ZonedText.h"
#include "ports/Prompter.h"
#include "system/RegularFile.h"
#include "text/Cp932Codec.h"

#include <QFile>
#include <QSaveFile>

#include <cmath>

namespace {

// A number for a numeric variable of lines 2 ... 4: text that is no number counts 0.
double numberOf(const FieldReader::Value& v) {
    double value = 0;
    if (std::optional<Cell> c = FieldReader::cellOf(v)) value = c->value();
    return value;
}

std::int16_t sheetTypeOf(double v) {
    const double r = std::nearbyint(v);  // halves to even
    // Written as a negated range so that NaN fails it too. The test must come before the cast,
    // which is undefined for a value out of range. By the rounding above, 2.5 gives 2 and 3.5
    // gives 4.
    if (!(r >= -32768 && r <= 32767)) return 0;
    return static_cast<std::int16_t>(r);
}

// The largest size the font dialog offers, in points.
constexpr double kLargestFontSize = 1638;

// Whether a new item can be made from `d`: a font it can name and a size it can draw.
bool usableDefaults(const CardItem& d) {
    const double size = d.FontSize.value();
    const double spacing = d.Spacing.value();
    // A NaN size or spacing fails these comparisons and is refused as well.
    return size > 0 && size <= kLargestFontSize && !d.FontName.trimmed().isEmpty() && spacing >= 0;
}

// Each value ends with its line, so a break inside a name or text would shift what follows it. CR
// LF becomes two spaces.
QString storableLine(QString s) {
    for (QChar& c : s)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return s;
}

}  // namespace

SettingsParse ParseSettings(QByteArrayView bytes, const SettingsValues& values) {
    FieldReader fields(bytes);
    // The first line is only stepped over; its content does not matter.
    if (!fields.readLine()) return SettingsParse::Short;
    std::optional<FieldReader::Value> v = fields.readValue();
    if (!v) return SettingsParse::Short;
    // Stored at once: when a later line is missing or the marker is wrong, the values read so far
    // stay changed. UpdateSettings therefore parses into variables of its own.
    values.Px = numberOf(*v);
    if (!(v = fields.readValue())) return SettingsParse::Short;
    values.Py = numberOf(*v);
    if (!(v = fields.readValue())) return SettingsParse::Short;
    values.SheetType = sheetTypeOf(numberOf(*v));
    if (!(v = fields.readValue())) return SettingsParse::Short;
    if (numberOf(*v) != 0) return SettingsParse::BadMarker;

    CardItem& d = values.ItemDefaults;
    // Kept so that defaults which prove unusable can be undone as a whole.
    const CardItem before = d;
    // The kind is not in the file; new items start as text.
    d.Kind = Cell::integer(KindText);
    // Repeats the last number read once the file has run out: 10, 20 and then the end gives 20 for
    // each remaining column. A text in a number's place gives an empty cell, which is repeated in
    // the same way.
    Cell previous;
    for (int column = 1; column < CardItem::kNumberColumns; ++column) {
        if (std::optional<FieldReader::Value> cellValue = fields.readValue())
            previous = FieldReader::cellOf(*cellValue).value_or(Cell());
        d.number(column) = previous;
    }
    // When the file ends before the font name or the text, the present one stays.
    if (std::optional<QString> s = fields.readText()) d.FontName = *s;
    if (std::optional<QString> s = fields.readText()) d.Text = *s;
    if (!usableDefaults(d)) {
        d = before;
        return SettingsParse::BadDefaults;
    }
    return SettingsParse::Complete;
}

QByteArray SettingsBytes(const SettingsValues& values) {
    const QLatin1String crlf("\r\n");
    QString out;
    // The empty line that ParseSettings steps over before the numbers.
    out += crlf;
    out += ZonedLine({Cell::real(values.Px).zonedText(), Cell::real(values.Py).zonedText()}) + crlf;
    out += Cell::integer(values.SheetType).zonedText() + crlf;
    out += Cell::integer(0).zonedText() + crlf;
    // Starts at column 1 as the reading loop does; both must cover the same columns, or the font
    // name would be read from the wrong line.
    for (int column = 1; column < CardItem::kNumberColumns; ++column)
        out += values.ItemDefaults.number(column).zonedText() + crlf;
    out += storableLine(values.ItemDefaults.FontName) + crlf;
    out += storableLine(values.ItemDefaults.Text) + crlf;
    out += crlf;
    return Cp932Codec::encode(out);
}

void ReadSettings(const QString& path, const QString& writePath, const SettingsValues& values,
                  Prompter& prompter, const std::function<void()>& runDefaultsCommand,
                  bool& writeFailureReported) {
    QFile file(path);
    QString message;
    if (!OpenRegularFile(file)) {
        message = QStringLiteral("tavrin.cfg ファイルを作成します。");
    } else {
        // A settings file is a few hundred bytes; a larger one is read as far as that goes.
        const QByteArray bytes = file.read(1024 * 1024);
        file.close();
        // Only a complete file returns here, with no message and no write. The other results go on
        // to the notice, the defaults and the rewrite.
        switch (ParseSettings(bytes, values)) {
            case SettingsParse::Complete:
                return;
            case SettingsParse::Short:
                message = QStringLiteral("tavrin.cfg ファイルを再作成します。");
                break;
            case SettingsParse::BadMarker:
            case SettingsParse::BadDefaults:
                message = QStringLiteral("tavrin.cfg ファイルが不正です。");
                break;
        }
    }
    prompter.notify(message);
    // Must run before the write, so that the new file holds the defaults. Without a command the
    // values are written as parsing left them.
    if (runDefaultsCommand) runDefaultsCommand();
    WriteSettings(writePath, values, prompter, writeFailureReported);
}

bool WriteSettings(const QString& path, const SettingsValues& values, Prompter& prompter,
                   bool& writeFailureReported) {
    // QSaveFile writes to a temporary file and replaces the target on commit. If a step before
    // that fails, the old file stays as it was.
    QSaveFile file(path);
    const QByteArray bytes = SettingsBytes(values);
    // The order matters: nothing is opened unless the path may be replaced, and a partly written
    // file is not committed.
    const bool written = MayReplaceWithFile(path) &&
                         file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                         file.write(bytes) == bytes.size() && file.commit();
    // The flag belongs to the caller and is not lowered here, so later failures only return false.
    if (!written && !writeFailureReported) {
        writeFailureReported = true;
        prompter.notify(QStringLiteral("tavrin.cfg ファイルを書き込めませんでした。") + QChar(13) +
                        QStringLiteral("設定は終了するまで有効ですが、次の起動には残りません。"));
    }
    return written;
}

bool UpdateSettings(const QString& path, const SettingsValues& values, unsigned changed,
                    Prompter& prompter, bool& writeFailureReported) {
    // Local copies, so the merge leaves the caller's values alone.
    double px = values.Px, py = values.Py;
    std::int16_t sheetType = values.SheetType;
    CardItem defaults = values.ItemDefaults;
    // Refers to the four locals and does not copy them: what is assigned to them below is what
    // WriteSettings gets.
    const SettingsValues written{px, py, sheetType, defaults};
    QFile file(path);
    if (OpenRegularFile(file)) {
        const QByteArray bytes = file.read(1024 * 1024);
        file.close();
        double diskPx = 0, diskPy = 0;
        std::int16_t diskSheetType = 0;
        CardItem diskDefaults = defaults;
        // If the file is missing or not complete, nothing is merged and the present values are
        // written in full.
        if (ParseSettings(bytes, {diskPx, diskPy, diskSheetType, diskDefaults}) ==
            SettingsParse::Complete) {
            // A clear bit means that the caller did not change that group, so the file's value
            // wins. With only SheetType set in `changed`, the offset and the item defaults come
            // from the file and the sheet type from memory.
            const auto keeps = [changed](SettingsKey key) {
                return (changed & static_cast<unsigned>(key)) == 0;
            };
            if (keeps(SettingsKey::Offset)) {
                px = diskPx;
                py = diskPy;
            }
            if (keeps(SettingsKey::SheetType)) sheetType = diskSheetType;
            if (keeps(SettingsKey::ItemDefaults)) defaults = diskDefaults;
        }
    }
    return WriteSettings(path, written, prompter, writeFailureReported);
}
