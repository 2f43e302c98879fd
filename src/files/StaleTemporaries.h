#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// How old a temporary file of ours must be before start-up takes it for the leftover of a
// program that was killed while it wrote: a write takes milliseconds, so another copy of the
// program that runs now never has one this old.
inline constexpr qint64 kStaleTemporarySeconds = 60 * 60;

// Removes from `folder` the temporary files that a write of one of `fileNames` leaves when the
// program is killed before it has finished: "NAME.XXXXXX" (six letters or digits, the form of
// QSaveFile's temporary where the system cannot make a nameless one), last changed at least
// kStaleTemporarySeconds before `now`. Anything else, a folder or a link of that name, and a
// name that is one of `fileNames` itself ("tavrin-sheets.json.broken"), stays. The names
// removed, for the caller to report if it wants.
QStringList RemoveStaleTemporaries(const QString& folder, const QStringList& fileNames,
                                   const QDateTime& now);

// The files of the settings folder that the program writes: the settings, position, printer,
// user sheet and preferences files and the copies of unreadable user sheet and preferences
// files.
QStringList ConfigFileNames();
