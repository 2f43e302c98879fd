#pragma once

#include <QString>

// The folder that holds the program's own files (sample picture, help pages), ending in "/".
//
// A folder that holds the sample picture beside the executable is a build tree or a portable
// install and is used as it is; otherwise the installed data folder (<prefix>/share/tavrin)
// that lies beside the executable's <prefix>/bin.
QString AppDirFor(const QString& executableDir);

// True when AppDirFor(executableDir) is the installed data folder: the program was installed
// into a prefix (<prefix>/bin beside <prefix>/share/tavrin), not run from a build tree or a
// portable folder.
bool IsInstalledLayout(const QString& executableDir);

// AppDirFor the folder of the running executable. Call after the application object exists.
QString AppDir();

// Where the program's own plugin `fileName` is: beside the executable in a build tree or a
// portable folder, else in the installed plugin folder (<prefix>/lib/tavrin/plugins) of the
// executable's <prefix>/bin.
QString PluginPathFor(const QString& executableDir, const QString& fileName);

// `dir` with exactly one trailing "/".
QString WithTrailingSlash(const QString& dir);
