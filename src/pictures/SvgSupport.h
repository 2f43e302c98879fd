#pragma once

#include "pictures/SvgDrawing.h"
#include "system/LoadedLibrary.h"

#include <QString>

// The plugin tavrin-svg (tavrin-svg.so), opened the first time an SVG picture is read. It is
// looked for beside the executable (the build tree, a portable folder), then in the program's
// private library folder of an install (<prefix>/lib/tavrin/plugins, found from the
// executable's <prefix>/bin).
struct SvgPlugin {
    decltype(&::TAVRIN_SVG_ENTRY) entry;

    static void find(LoadedLibrary& library, SvgPlugin& table);
};

// The plugin's functions; null when it cannot be opened or is not a plugin of this interface.
const SvgFunctions* SvgSupport();
// The plugin's file name, "tavrin-svg.so".
QString SvgPluginFileName();
// The file the plugin is opened from for an executable in `executableDir`: the one beside it
// when there is one, else the one in the installed layout.
QString SvgPluginPath(const QString& executableDir);
