/*
 * Keeps one copy of the preferences in the application state, filled from the file on first use
 * and shared by later calls. Storing goes through the same reading step first, so the comparison
 * has real values to work from even when nothing was read before.
 */
#include "ui/StoredPreferences.h"

#include "files/PreferencesFile.h"
#include "ports/Prompter.h"
#include "ui/AppState.h"

namespace {

QString preferencesPath(const AppState& state) {
    return state.ConfigDirectory + QString::fromLatin1(kPreferencesFileName);
}

}  // namespace

const Preferences& StoredPreferences(AppState& state, Prompter& prompter) {
    if (!state.PreferencesRead) {
        // Set before the read, so a broken file is reported once and not read again in this run.
        state.PreferencesRead = true;
        const QString path = preferencesPath(state);
        if (ReadPreferencesFile(path, state.Prefs) == PreferencesParse::Broken)
            prompter.notify(QString::fromLatin1(kPreferencesFileName) +
                            QStringLiteral(" が読めないので、既定の値を使います。") + QChar(13) +
                            QStringLiteral("元のファイルは ") + path +
                            QStringLiteral(".broken に残しました。"));
    }
    return state.Prefs;
}

void StorePreferences(AppState& state, Prompter& prompter, const Preferences& changed,
                      const QString& thisRunOnly) {
    // A copy, not a reference: the returned reference is to state.Prefs itself, which is
    // overwritten below, and the file update still needs the old values.
    const Preferences before = StoredPreferences(state, prompter);
    if (changed == before) return;
    state.Prefs = changed;
    if (!UpdatePreferencesFile(preferencesPath(state), before, changed))
        prompter.notify(QString::fromLatin1(kPreferencesFileName) +
                        QStringLiteral(" に書き込めませんでした。") + QChar(13) + thisRunOnly);
}
