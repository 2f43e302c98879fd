/*
 * Stores the printer choice as two lines told apart by their position, and falls back to the
 * initial choice where the file gives nothing.
 */
#include "files/PrinterFile.h"

#include "system/OutputFile.h"
#include "system/RegularFile.h"
#include "text/Cp932Codec.h"

#include <QFile>

PrinterChoice ReadPrinterFile(const QString& path) {
    PrinterChoice choice;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return choice;
    const QStringList lines =
        Cp932Codec::decode(file.read(64 * 1024)).split(QStringLiteral("\r\n"));
    // Splitting an empty text still gives one empty entry, so an empty file yields an empty name.
    if (!lines.isEmpty()) choice.PrinterName = lines[0].trimmed();
    // Only this exact spelling, apart from blanks around it, gives grey; another word or a missing
    // second line means colour.
    choice.Grayscale = lines.size() > 1 && lines[1].trimmed() == QLatin1String("Gray");
    return choice;
}

bool WritePrinterFile(const QString& path, const PrinterChoice& choice) {
    QString name = choice.PrinterName;
    // A line break inside the name would push the colour word off the second line, where the
    // reader looks for it.
    name.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes =
        Cp932Codec::encode(name + QStringLiteral("\r\n") +
                           (choice.Grayscale ? QStringLiteral("Gray") : QStringLiteral("Color")) +
                           QStringLiteral("\r\n"));
    return WriteWholeFile(path, bytes);
}

QString PrinterFileNotWrittenMessage(const QString& path) {
    return QStringLiteral("%1 に書き込めませんでした。\rプリンタの選択はこの実行の間だけ使えます。")
        .arg(path);
}
