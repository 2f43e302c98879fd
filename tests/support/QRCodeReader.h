#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

// Reading QR codes back with a real reader, zbarimg, as a phone would read the printed card.

// Whether zbarimg is installed; a test that needs it is skipped with a reason otherwise.
inline bool HaveQRCodeReader() {
    return !QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty();
}

// The payloads of every QR code zbarimg finds in `image` (saved as `pngPath` first), one per
// code, in UTF-8; nullopt when the reader could not run at all.
inline std::optional<QStringList> ReadQRCodes(const QImage& image, const QString& pngPath) {
    if (!image.save(pngPath)) return std::nullopt;
    QProcess p;
    p.start(QStringLiteral("zbarimg"),
            {QStringLiteral("--quiet"), QStringLiteral("-Sdisable"),
             QStringLiteral("-Sqrcode.enable"), QStringLiteral("--raw"), pngPath});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return std::nullopt;
    // Exit status 4: no code found.
    if (p.exitCode() != 0 && p.exitCode() != 4) return std::nullopt;
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n'))) out.chop(1);
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}
