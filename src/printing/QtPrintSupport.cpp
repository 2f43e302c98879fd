/*
 * Opens the plugin at the first call and hands out its function table from then on. The outcome is
 * kept for the whole run, so a failed load is not tried again.
 */
#include "printing/QtPrintSupport.h"

#include "system/AppPaths.h"

#include <QCoreApplication>
#include <QFile>

#define TAVRIN_STRINGIFY_NAME(name) #name
// The extra step expands the argument first: this gives "tavrin_qtprint_functions_1", where #
// alone would give "TAVRIN_QTPRINT_ENTRY".
#define TAVRIN_NAME_OF(name) TAVRIN_STRINGIFY_NAME(name)

namespace {

const QString kPluginFile = QStringLiteral("tavrin-qtprint.so");

}  // namespace

void QtPrintPlugin::find(LoadedLibrary& library, QtPrintPlugin& table) {
    library.find(table.entry, TAVRIN_NAME_OF(TAVRIN_QTPRINT_ENTRY));
}

QString QtPrintPluginPath(const QString& executableDir) {
    return PluginPathFor(executableDir, kPluginFile);
}

const QtPrintFunctions* QtPrintSupport() {
    // Built at the first call, since applicationDirPath() needs the application object.
    static LibraryFunctions<QtPrintPlugin> plugin(
        QFile::encodeName(QtPrintPluginPath(QCoreApplication::applicationDirPath())).constData());
    static const QtPrintFunctions* const functions = [] {
        const QtPrintPlugin* table = plugin.get();
        return table ? table->entry() : nullptr;
    }();
    return functions;
}

QString QtPrintSupportMessage() {
    return QStringLiteral("印刷の部品（%1）を読み込めません。").arg(kPluginFile);
}
