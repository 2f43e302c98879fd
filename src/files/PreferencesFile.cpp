#include "files/PreferencesFile.h"

#include "system/OutputFile.h"
#include "system/RegularFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kFormat = QStringLiteral("tavrin-preferences");
constexpr qint64 kReadLimit = 64 * 1024;  // a few lines; anything larger is no such file

}  // namespace

PreferencesParse ParsePreferences(QByteArrayView bytes, Preferences& preferences) {
    preferences = Preferences{};
    const QJsonDocument json = QJsonDocument::fromJson(bytes.toByteArray());
    const QJsonObject root = json.object();
    if (!json.isObject() || root.value(QStringLiteral("format")).toString() != kFormat)
        return PreferencesParse::Broken;
    const QJsonValue dpi = root.value(QStringLiteral("pngExportDpi"));
    if (dpi.isUndefined()) return PreferencesParse::Read;
    const double value = dpi.toDouble(-1);
    if (value != static_cast<int>(value) || value < kLeastPngExportDpi ||
        value > kGreatestPngExportDpi)
        return PreferencesParse::Broken;
    preferences.PngExportDpi = static_cast<int>(value);
    return PreferencesParse::Read;
}

QByteArray PreferencesBytes(const Preferences& preferences) {
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormat);
    root.insert(QStringLiteral("version"), 1);
    root.insert(QStringLiteral("pngExportDpi"), preferences.PngExportDpi);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

PreferencesParse ReadPreferencesFile(const QString& path, Preferences& preferences) {
    preferences = Preferences{};
    QFile file(path);
    if (!file.exists()) return PreferencesParse::Missing;
    PreferencesParse parse = PreferencesParse::Broken;
    if (OpenRegularFile(file)) {
        const QByteArray bytes = file.read(kReadLimit + 1);
        if (bytes.size() <= kReadLimit) parse = ParsePreferences(bytes, preferences);
        file.close();
    }
    if (parse == PreferencesParse::Broken) {
        const QString kept = path + QStringLiteral(".broken");
        QFile::remove(kept);
        QFile::copy(path, kept);
    }
    return parse;
}

bool WritePreferencesFile(const QString& path, const Preferences& preferences) {
    return WriteWholeFile(path, PreferencesBytes(preferences));
}
