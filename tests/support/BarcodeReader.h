#pragma once

#include "support/QRCodeReader.h"

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// Reading JAN codes and Code 128 back with zbarimg, as a shop's scanner would read the card.

// Every EAN-13 and Code 128 zbarimg finds in `image` (saved as `pngPath` first), each as the
// reader names it, "EAN-13:4901234567894" or "CODE-128:ABC-123"; nullopt when the reader could
// not run at all.
inline std::optional<QStringList> ReadBarcodes(const QImage& image, const QString& pngPath) {
    if (!image.save(pngPath)) return std::nullopt;
    QProcess p;
    p.start(QStringLiteral("zbarimg"),
            {QStringLiteral("--quiet"), QStringLiteral("-Sdisable"),
             QStringLiteral("-Sean13.enable"), QStringLiteral("-Scode128.enable"), pngPath});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit) return std::nullopt;
    // Exit status 4: no code found.
    if (p.exitCode() != 0 && p.exitCode() != 4) return std::nullopt;
    QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (out.endsWith(QLatin1Char('\n'))) out.chop(1);
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}
