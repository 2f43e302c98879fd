/*
 * Opens the SVG plugin on first use and keeps the result, success or failure, in function statics
 * for the rest of the run.
 */
#include "pictures/SvgSupport.h"

#include "system/AppPaths.h"

#include <QCoreApplication>
#include <QFile>

#define TAVRIN_STRINGIFY_NAME(name) #name
// Two steps, because # does not expand its argument: this yields "tavrin_svg_functions_1", not
// "TAVRIN_SVG_ENTRY".
#define TAVRIN_NAME_OF(name) TAVRIN_STRINGIFY_NAME(name)

void SvgPlugin::find(LoadedLibrary& library, SvgPlugin& table) {
    library.find(table.entry, TAVRIN_NAME_OF(TAVRIN_SVG_ENTRY));
}

QString SvgPluginFileName() { return QStringLiteral("tavrin-svg.so"); }

QString SvgPluginPath(const QString& executableDir) {
    return PluginPathFor(executableDir, SvgPluginFileName());
}

const SvgFunctions* SvgSupport() {
    static LibraryFunctions<SvgPlugin> plugin(
        QFile::encodeName(SvgPluginPath(QCoreApplication::applicationDirPath())).constData());
    static const SvgFunctions* const functions = [] {
        const SvgPlugin* table = plugin.get();
        return table ? table->entry() : nullptr;
    }();
    return functions;
}
