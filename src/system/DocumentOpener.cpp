/*
 * Hands a file or address to xdg-open where it is found, and to QDesktopServices otherwise. The
 * xdg-open process is started and left to run; its signals later report failure through the
 * callback and delete the process object.
 */
#include "system/DocumentOpener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

void DesktopOpener::open(const QString& target, std::function<void()> failed) {
    const bool address = target.contains(QLatin1String("://"));
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!xdgOpen.isEmpty()) {
        // Owned by the application object, so it outlives this call and goes at the latest with
        // the application.
        auto* process = new QProcess(QCoreApplication::instance());
        process->setProgram(xdgOpen);
        process->setArguments({target});
        // The browser's output goes where ours goes, never into a pipe nobody reads.
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->setStandardInputFile(QProcess::nullDevice());
        // Both handlers are connected before start(), which may report a failure at once.
        QObject::connect(process, &QProcess::finished, process,
                         [process, failed](int code, QProcess::ExitStatus status) {
                             // A crash is no answer: it is also how the program's end stops it.
                             if (status == QProcess::NormalExit && code != 0 && failed) failed();
                             // Deleted later, not here, because the process is still emitting this
                             // signal.
                             process->deleteLater();
                         });
        QObject::connect(process, &QProcess::errorOccurred, process,
                         [process, failed](QProcess::ProcessError error) {
                             // A process that never started emits no finished(), so this case must
                             // report and clean up itself. After a crash finished() does follow,
                             // and handling it here too would do so twice.
                             if (error != QProcess::FailedToStart) return;
                             if (failed) failed();
                             process->deleteLater();
                         });
        process->start();
        return;
    }
#endif
    // fromLocalFile() keeps characters such as "#" and "?" as part of the file name, where parsing
    // the path as a URL would cut it there.
    const QUrl url = address ? QUrl(target) : QUrl::fromLocalFile(target);
    if (!QDesktopServices::openUrl(url) && failed) failed();
}
