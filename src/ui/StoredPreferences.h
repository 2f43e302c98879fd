#pragma once

#include <QString>

class Prompter;
struct AppState;
struct Preferences;

// The preferences file's values as every window shares them (AppState::Prefs): read at the
// first call, a broken file reported then and its values taken as the defaults.
const Preferences& StoredPreferences(AppState& state, Prompter& prompter);

// Takes `changed` for the run and, when it differs from what is kept, writes the values that
// differ over the preferences file as it is now. A write that fails is reported, with
// `thisRunOnly` saying what is kept only for the run.
void StorePreferences(AppState& state, Prompter& prompter, const Preferences& changed,
                      const QString& thisRunOnly);
