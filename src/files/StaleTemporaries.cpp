/*
 * Deletes temporary files left beside the program's configuration files. ConfigFileNames gives the
 * names to go by, and RemoveStaleTemporaries looks through one folder for old files named after
 * them.
 */
#include "files/StaleTemporaries.h"

#include "files/PositionFile.h"
#include "files/PreferencesFile.h"
#include "files/PrinterFile.h"
#include "files/SettingsFile.h"
#include "files/UserSheetFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Six letters or digits after the name and a dot.
bool isTemporaryOf(const QString& candidate, const QString& name) {
    constexpr qsizetype kPlaceholder = 6;
    // The length is checked first, which keeps the index of the dot in range. For tavrin.cfg a
    // match has 10 + 1 + 6 characters, as tavrin.cfg.a1B2c3.
    if (candidate.size() != name.size() + 1 + kPlaceholder || !candidate.startsWith(name) ||
        candidate[name.size()] != QLatin1Char('.'))
        return false;
    for (qsizetype i = name.size() + 1; i < candidate.size(); ++i) {
        const char16_t c = candidate[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

}  // namespace

QStringList RemoveStaleTemporaries(const QString& folder, const QStringList& fileNames,
                                   const QDateTime& now) {
    QStringList removed;
    if (folder.isEmpty()) return removed;  // no folder: never the working directory
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString name = entry.fileName();
        // The listed names must be ruled out first: "broken" is itself six letters, so a .broken
        // file would pass as a temporary of its base file.
        if (fileNames.contains(name) || entry.isSymLink() || !entry.isFile()) continue;
        const bool ours = std::any_of(fileNames.begin(), fileNames.end(),
                                      [&](const QString& f) { return isTemporaryOf(name, f); });
        // A file dated after `now` gives a negative age and stays.
        if (!ours || entry.lastModified().secsTo(now) < kStaleTemporarySeconds) continue;
        // A file that can't be removed is left out of the result without an error.
        if (QFile::remove(entry.filePath())) removed.append(name);
    }
    return removed;
}

// Dropping a .broken name here would let that file be deleted once it is old enough.
QStringList ConfigFileNames() {
    const QString sheets = QString::fromLatin1(kUserSheetFileName);
    const QString preferences = QString::fromLatin1(kPreferencesFileName);
    return {QString::fromLatin1(kSettingsFileName), QString::fromLatin1(kPositionFileName),
            QString::fromLatin1(kPrinterFileName),  sheets,
            sheets + QStringLiteral(".broken"),     preferences,
            preferences + QStringLiteral(".broken")};
}
