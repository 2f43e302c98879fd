#include "pictures/SvgSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef TAVRIN_SVG_FROM_BIN
#define TAVRIN_SVG_FROM_BIN "../lib/tavrin/plugins"
#endif

#define TAVRIN_STRINGIFY_NAME(name) #name
#define TAVRIN_NAME_OF(name) TAVRIN_STRINGIFY_NAME(name)

void SvgPlugin::find(LoadedLibrary& library, SvgPlugin& table) {
    library.find(table.entry, TAVRIN_NAME_OF(TAVRIN_SVG_ENTRY));
}

QString SvgPluginFileName() { return QStringLiteral("tavrin-svg.so"); }

QString SvgPluginPath(const QString& executableDir) {
    const QDir exe(executableDir);
    const QString beside = exe.absoluteFilePath(SvgPluginFileName());
    if (QFileInfo::exists(beside)) return beside;
    return QDir::cleanPath(
        exe.absoluteFilePath(QStringLiteral(TAVRIN_SVG_FROM_BIN "/") + SvgPluginFileName()));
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
