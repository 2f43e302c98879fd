#include "files/ZonedText.h"

QString ZonedLine(const QStringList& values) {
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) {
            // At least one blank, so that two values never run together.
            const qsizetype next = (line.size() / kPrintZoneWidth + 1) * kPrintZoneWidth;
            line += QString(next - line.size(), QLatin1Char(' '));
        }
        line += values[i];
    }
    return line;
}
