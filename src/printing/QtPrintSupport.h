#pragma once

#include "printing/QtSystemPrinter.h"
#include "system/LoadedLibrary.h"

#include <QString>

// The plugin tavrin-qtprint (tavrin-qtprint.so), opened the first time a print goes to a
// system printer or a queue's printable area is asked for. It is looked for beside the
// executable (the build tree, a portable folder), then in the program's private library folder
// of an install (<prefix>/lib/tavrin/plugins, found from the executable's <prefix>/bin).
struct QtPrintPlugin {
    decltype(&::TAVRIN_QTPRINT_ENTRY) entry;

    static void find(LoadedLibrary& library, QtPrintPlugin& table);
};

// The plugin's functions; null when it cannot be opened or is not a plugin of this interface.
const QtPrintFunctions* QtPrintSupport();
// "印刷の部品（tavrin-qtprint.so）を読み込めません。"
QString QtPrintSupportMessage();
// The file the plugin is opened from for an executable in `executableDir`: the one beside it
// when there is one, else the one in the installed layout.
QString QtPrintPluginPath(const QString& executableDir);
