// The program's start: from starting the process to the first paint of its main window, on the
// display the benchmark runs on (under Xvfb: xvfb-run -a build/bin/startup_bench; without a
// display it uses the offscreen platform). The program is asked through TAVRIN_FIRST_PAINT_EXIT
// to say "first paint" then and to end; the time to that line is what is measured. It runs as
// a portable copy with a settings file of its own, as a user's second start finds it. Beside it,
// in the same run, the floor: a bare Qt widget program that opens one window (first_paint_floor).
#include "document/CardDocument.h"
#include "files/SettingsFile.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A copy of the program with its icons, help pages and sample picture in `dir`, and a settings
// file, so that the start asks nothing. False when something could not be copied.
bool portableCopy(const QTemporaryDir& dir) {
    const QDir from = QFileInfo(QStringLiteral(TAVRIN)).dir();
    QDirIterator files(from.path(), {"tavrin", "tavrin1.bmp", "*.svg", "*.html", "*.png", "*.css"},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString rel = from.relativeFilePath(path);
        if (rel.contains(QLatin1Char('/')) && !rel.startsWith(QLatin1String("icons/")) &&
            !rel.startsWith(QLatin1String("help/")))
            continue;
        QDir(dir.path()).mkpath(QFileInfo(rel).path());
        if (!QFile::copy(path, dir.filePath(rel))) return false;
    }
    double px = 0, py = 0;
    std::int16_t sheetType = 1;
    CardItem defaults = CardDocument::InitialItemDefaults();
    QFile cfg(dir.filePath(QString::fromLatin1(kSettingsFileName)));
    return cfg.open(QIODevice::WriteOnly) &&
           cfg.write(SettingsBytes({px, py, sheetType, defaults})) > 0;
}

// Runs `program` with `env` until it says "first paint", once per iteration, and times that.
void timeFirstPaint(benchmark::State& state, const QString& program,
                    const QProcessEnvironment& env) {
    for (auto _ : state) {
        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        p.start(program);
        QByteArray out;
        while (!out.contains("first paint\n") && p.waitForReadyRead(30000))
            out += p.readAllStandardOutput();
        const double seconds = clock.nsecsElapsed() / 1e9;
        p.waitForFinished(30000);
        if (!out.contains("first paint\n")) {
            state.SkipWithError("the program did not report its first paint");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

QProcessEnvironment firstPaintEnvironment() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVRIN_FIRST_PAINT_EXIT"), QStringLiteral("1"));
    if (!env.contains(QStringLiteral("DISPLAY")) &&
        !env.contains(QStringLiteral("WAYLAND_DISPLAY")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

void BM_StartToFirstPaint(benchmark::State& state) {
    QTemporaryDir dir;
    if (!portableCopy(dir)) {
        state.SkipWithError("the program could not be copied");
        return;
    }
    timeFirstPaint(state, dir.filePath(QStringLiteral("tavrin")), firstPaintEnvironment());
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime();

// The floor: a bare Qt program opening one empty window, to the first paint of that window.
void BM_BareQtWindowToFirstPaint(benchmark::State& state) {
    timeFirstPaint(state, QStringLiteral(FIRST_PAINT_FLOOR), firstPaintEnvironment());
}
BENCHMARK(BM_BareQtWindowToFirstPaint)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
