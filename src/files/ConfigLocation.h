#pragma once

#include <QString>

// The folder that holds the settings file and the position file, ending in "/": the program's
// own folder `appDir` as the Windows program kept them, when files can be made there (a
// portable install, the build tree); otherwise `userConfigDir`, created when missing. Same
// names, same formats in both. An empty `appDir`: the program has no folder of its own to write
// in.
QString ConfigDirFor(const QString& appDir, const QString& userConfigDir);

// ConfigDirFor AppDir() and the platform's per-user configuration folder + "tavrin". An
// installed program's data folder is shared by every user and belongs to the package manager:
// its settings go to the user's folder even when that data folder can be written (as root, in a
// staging install). Call after the application object exists.
QString ConfigDir();

// The settings or position file `fileName` that start-up reads: the one in `configDir`, where
// the program writes, when it is there; else the one the program folder `appDir` holds (a
// portable copy on a medium that cannot be written keeps its settings there); else the one in
// `configDir`, which does not exist yet. Writing always goes to `configDir`.
QString ConfigFileToRead(const QString& configDir, const QString& appDir, const QString& fileName);
