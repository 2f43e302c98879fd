/*
 * Keeps the user's preferences as one JSON object whose keys are looked up by name. Parsing starts
 * from the defaults and lays the usable values over them, so an absent key is no error while one
 * of the wrong form makes the result Broken. ReadPreferencesFile adds the handling of missing,
 * oversized and broken files, and UpdatePreferencesFile reads the file again before it merges and
 * writes. A new preference needs its key in both the parser and the writer, and a take line in the
 * update; without that line a change to it is lost whenever the file could be read.
 */
#include "files/PreferencesFile.h"

#include "document/PlacementAids.h"
#include "system/OutputFile.h"
#include "system/RegularFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kFormat = QStringLiteral("tavrin-preferences");
constexpr qint64 kReadLimit = 64 * 1024;  // a few lines; anything larger is no such file

const QString kGridKey = QStringLiteral("editorGridMm");
const QString kSnapToGridKey = QStringLiteral("editorSnapToGrid");
const QString kSnapToItemsKey = QStringLiteral("editorSnapToItems");
const QString kSafeAreaKey = QStringLiteral("editorSafeArea");
const QString kRulersKey = QStringLiteral("editorRulers");

// The editor's aids from `root`: each value that is there and of its form; false when one is
// there but not of its form (it keeps its default).
bool parseEditorAids(const QJsonObject& root, EditorAids& aids) {
    // Lowered instead of returned at once, so that one bad aid does not stop the others from being
    // taken.
    bool sound = true;
    const QJsonValue grid = root.value(kGridKey);
    // Undefined means that the key is absent. A JSON null is a value that is there, so it counts
    // as malformed.
    if (!grid.isUndefined()) {
        if (grid.isDouble() && IsGridSpacing(grid.toDouble()))
            aids.GridMm = grid.toDouble();
        else
            sound = false;
    }
    // Pairs each key with the member it fills, so one loop treats the flags alike. A number such
    // as 1 is no JSON boolean and is refused.
    const std::pair<const QString&, bool EditorAids::*> flags[] = {
        {kSnapToGridKey, &EditorAids::SnapToGrid},
        {kSnapToItemsKey, &EditorAids::SnapToItems},
        {kSafeAreaKey, &EditorAids::SafeArea},
        {kRulersKey, &EditorAids::Rulers},
    };
    for (const auto& [key, flag] : flags) {
        const QJsonValue v = root.value(key);
        if (v.isUndefined()) continue;
        if (v.isBool())
            aids.*flag = v.toBool();
        else
            sound = false;
    }
    return sound;
}

void insertEditorAids(QJsonObject& root, const EditorAids& aids) {
    root.insert(kGridKey, aids.GridMm);
    root.insert(kSnapToGridKey, aids.SnapToGrid);
    root.insert(kSnapToItemsKey, aids.SnapToItems);
    root.insert(kSafeAreaKey, aids.SafeArea);
    root.insert(kRulersKey, aids.Rulers);
}

}  // namespace

PreferencesParse ParsePreferences(QByteArrayView bytes, Preferences& preferences) {
    // Drops what the caller's object held, so a key that is absent gives the default and not an
    // earlier value.
    preferences = Preferences{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes.toByteArray());
    const QJsonObject root = json.object();
    // Bytes that are no JSON give a document that is no object, and a format that is no string
    // reads as an empty one; both end here with the defaults.
    if (!json.isObject() || root.value(QStringLiteral("format")).toString() != kFormat)
        return PreferencesParse::Broken;
    PreferencesParse parse =
        parseEditorAids(root, preferences.Aids) ? PreferencesParse::Read : PreferencesParse::Broken;
    const QJsonValue dpi = root.value(QStringLiteral("pngExportDpi"));
    if (!dpi.isUndefined()) {
        const double value = dpi.toDouble(-1);
        if (value != static_cast<int>(value) || value < kLeastPngExportDpi ||
            value > kGreatestPngExportDpi)
            return PreferencesParse::Broken;
        preferences.PngExportDpi = static_cast<int>(value);
    }
    // Each value that cannot be used keeps its default and makes the file a broken one; the
    // others are taken.
    const QJsonValue condense = root.value(QStringLiteral("condenseLongLines"));
    if (condense.isBool())
        preferences.CondenseLongLines = condense.toBool();
    else if (!condense.isUndefined())
        parse = PreferencesParse::Broken;
    const QJsonValue minimum = root.value(QStringLiteral("condenseMinimumPercent"));
    if (!minimum.isUndefined()) {
        // A value that is no number becomes -1 and falls below the range. A fraction fails the
        // comparison with its whole part: 70.5 is not 70, so the default stays.
        const double value = minimum.toDouble(-1);
        if (value == static_cast<int>(value) && value >= kLeastCondenseMinimumPercent &&
            value <= 100)
            preferences.CondenseMinimumPercent = static_cast<int>(value);
        else
            parse = PreferencesParse::Broken;
    }
    return parse;
}

QByteArray PreferencesBytes(const Preferences& preferences) {
    // QJsonObject keeps its keys sorted, so the order of the inserts does not show in the file.
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("pngExportDpi"), preferences.PngExportDpi);
    root.insert(QStringLiteral("condenseLongLines"), preferences.CondenseLongLines);
    root.insert(QStringLiteral("condenseMinimumPercent"), preferences.CondenseMinimumPercent);
    insertEditorAids(root, preferences.Aids);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

PreferencesParse ReadPreferencesFile(const QString& path, Preferences& preferences) {
    // Needed here as well, because a missing, unopened or oversized file never reaches
    // ParsePreferences.
    preferences = Preferences{};
    QFile file(path);
    // Tested apart from opening: a file that exists but cannot be opened is Broken, not Missing.
    if (!file.exists()) return PreferencesParse::Missing;
    PreferencesParse parse = PreferencesParse::Broken;
    if (OpenRegularFile(file)) {
        // The extra byte tells a file of exactly 65536 bytes, which is parsed, from a longer one,
        // which stays Broken without being parsed.
        const QByteArray bytes = file.read(kReadLimit + 1);
        if (bytes.size() <= kReadLimit) parse = ParsePreferences(bytes, preferences);
        file.close();
    }
    if (parse == PreferencesParse::Broken) {
        const QString kept = path + QStringLiteral(".broken");
        // QFile::copy does not overwrite, so the older copy has to go first. A failed copy does
        // not change the result.
        QFile::remove(kept);
        QFile::copy(path, kept);
    }
    return parse;
}

bool WritePreferencesFile(const QString& path, const Preferences& preferences) {
    return WriteWholeFile(path, PreferencesBytes(preferences));
}

bool UpdatePreferencesFile(const QString& path, const Preferences& before,
                           const Preferences& after) {
    Preferences now;
    // With `now` equal to `after`, the take calls below change nothing, and values salvaged from a
    // broken file are not used.
    if (ReadPreferencesFile(path, now) != PreferencesParse::Read) now = after;
    auto take = [&](auto member) {
        // The comparison is with `before`, not with the file. If this run changed PngExportDpi
        // from 300 to 600 while the file's CondenseMinimumPercent became 80, the result holds 600
        // and 80.
        if (after.*member != before.*member) now.*member = after.*member;
    };
    take(&Preferences::PngExportDpi);
    // The aids are compared one by one; taking Aids as a whole would overwrite an aid that only
    // the file has changed.
    auto takeAid = [&](auto member) {
        if (after.Aids.*member != before.Aids.*member) now.Aids.*member = after.Aids.*member;
    };
    takeAid(&EditorAids::GridMm);
    takeAid(&EditorAids::SnapToGrid);
    takeAid(&EditorAids::SnapToItems);
    takeAid(&EditorAids::SafeArea);
    takeAid(&EditorAids::Rulers);
    take(&Preferences::CondenseLongLines);
    take(&Preferences::CondenseMinimumPercent);
    return WritePreferencesFile(path, now);
}
