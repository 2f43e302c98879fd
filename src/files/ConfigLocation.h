#pragma once

#include <QString>

// The folder that holds the settings file and the position file, ending in "/": the program's
// own folder `appDir` as the Windows program kept them, when files can be made there (a
// portable install, the build tree); otherwise `userConfigDir`, created when missing. Same
// names, same formats in both.
QString ConfigDirFor(const QString& appDir, const QString& userConfigDir);

// ConfigDirFor AppDir() and the platform's per-user configuration folder + "tavrin". Call after
// the application object exists.
QString ConfigDir();
