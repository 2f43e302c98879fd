#include "MergeTableReader.h"

#include "Cp932Codec.h"
#include "RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

bool isLineEnd(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

QString where(const QString& file, int line, int column, const QString& name = QString()) {
    QString text = QStringLiteral("%1：%2行目").arg(file).arg(line);
    if (column > 0) text += QStringLiteral("、%1列目").arg(column);
    if (!name.isEmpty()) text += QStringLiteral("「%1」").arg(name);
    return text;
}

struct Record {
    QStringList fields;
    int line = 0;
    std::vector<int> fieldLines;  // the line each field begins on
    bool blank = false;           // an empty line: no character at all
};

// Splits `text` into records. False, with `error`, for a quoted field that is never closed.
bool split(const QString& text, QChar separator, const QString& file, std::vector<Record>& out,
           QString& error) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    int line = 1;
    // One line end (CR LF counting as one) at i: steps over it and counts the line.
    auto passLineEnd = [&] {
        if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) ++i;
        ++i;
        ++line;
    };
    while (i < n) {
        Record record;
        record.line = line;
        const qsizetype start = i;
        for (;;) {
            QString field;
            record.fieldLines.push_back(line);
            if (i < n && text[i] == QLatin1Char('"')) {
                const int openLine = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        error = QStringLiteral("差し込みデータの引用符 (\") が閉じていません。\r") +
                                where(file, openLine, static_cast<int>(record.fields.size()) + 1);
                        return false;
                    }
                    const QChar c = text[i];
                    if (c == QLatin1Char('"')) {
                        if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                            field += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (isLineEnd(c)) {
                        field += QLatin1Char('\n');
                        passLineEnd();
                        continue;
                    }
                    field += c;
                    ++i;
                }
            }
            // Unquoted text, or what follows a closing quote, up to the separator or line end.
            while (i < n && text[i] != separator && !isLineEnd(text[i])) field += text[i++];
            record.fields.append(field);
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        record.blank = i == start;
        if (i < n) passLineEnd();
        out.push_back(std::move(record));
    }
    return true;
}

QChar separatorFor(const QString& text, const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab")) return QLatin1Char('\t');
    qsizetype end = 0;
    while (end < text.size() && !isLineEnd(text[end])) ++end;
    const QStringView first = QStringView(text).first(end);
    return first.count(QLatin1Char('\t')) > first.count(QLatin1Char(',')) ? QLatin1Char('\t')
                                                                          : QLatin1Char(',');
}

}  // namespace

MergeTableReader::Encoding MergeTableReader::detectEncoding(QByteArrayView bytes) {
    if (bytes.startsWith(QByteArrayView(kBom, 3))) return Encoding::Utf8;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? Encoding::Cp932 : Encoding::Utf8;
}

MergeTableReader::Result MergeTableReader::readBytes(QByteArrayView bytes,
                                                     const QString& fileName) {
    Result result;
    result.encoding = detectEncoding(bytes);
    QString text;
    if (result.encoding == Encoding::Utf8) {
        if (bytes.startsWith(QByteArrayView(kBom, 3))) bytes = bytes.sliced(3);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                      QStringDecoder::Flag::ConvertInitialBom);
        text = utf8.decode(bytes);
    } else {
        text = Cp932Codec::decode(bytes);
    }

    std::vector<Record> records;
    if (!split(text, separatorFor(text, fileName), fileName, records, result.error)) return result;
    std::erase_if(records, [](const Record& r) { return r.blank; });
    if (records.empty()) {
        result.error = QStringLiteral("差し込みデータが空です。\r") + fileName;
        return result;
    }

    // A character the file does not hold in either encoding.
    for (const Record& r : records) {
        for (int f = 0; f < r.fields.size(); ++f) {
            if (!r.fields[f].contains(QChar::ReplacementCharacter)) continue;
            result.error = QStringLiteral(
                               "差し込みデータに読めない文字があります"
                               "（UTF-8でもシフトJISでもありません）。\r") +
                           where(fileName, r.fieldLines[static_cast<std::size_t>(f)], f + 1);
            return result;
        }
    }

    MergeData data;
    data.FileName = fileName;
    const Record& header = records.front();
    for (int c = 0; c < header.fields.size(); ++c) {
        const QString name = header.fields[c].trimmed();
        const int earlier = static_cast<int>(data.Columns.indexOf(name));
        if (earlier >= 0 && !name.isEmpty()) {
            result.error =
                QStringLiteral("差し込みデータの列名「%1」が%2列目と%3列目にあります。\r")
                    .arg(name)
                    .arg(earlier + 1)
                    .arg(c + 1) +
                where(fileName, header.line, 0);
            return result;
        }
        data.Columns.append(name);
    }
    if (records.size() == 1) {
        result.error = QStringLiteral("差し込みデータに列名の行のほかの行がありません。\r") +
                       where(fileName, header.line, 0);
        return result;
    }
    const qsizetype columns = data.Columns.size();
    for (std::size_t r = 1; r < records.size(); ++r) {
        const Record& record = records[r];
        const qsizetype fields = record.fields.size();
        if (fields < columns) {
            result.error =
                QStringLiteral("差し込みデータの行の項目が足りません（%1列のうち%2列）。\r")
                    .arg(columns)
                    .arg(fields) +
                where(fileName, record.line, static_cast<int>(fields) + 1, data.Columns[fields]);
            return result;
        }
        if (fields > columns) {
            result.error =
                QStringLiteral(
                    "差し込みデータの行の項目が列名より多くあります（%1列のところ%2列）。\r")
                    .arg(columns)
                    .arg(fields) +
                where(fileName, record.fieldLines[static_cast<std::size_t>(columns)],
                      static_cast<int>(columns) + 1);
            return result;
        }
        data.Rows.push_back(record.fields);
        data.RowLines.push_back(record.line);
    }
    result.data = std::move(data);
    return result;
}

MergeTableReader::Result MergeTableReader::readFile(const QString& path) {
    QFile file(path);
    if (!OpenRegularFile(file)) {
        Result result;
        result.error = QStringLiteral("差し込みデータのファイルを読めません。\r") + path;
        return result;
    }
    if (file.size() > kReadLimit) {
        Result result;
        result.error = QStringLiteral("差し込みデータのファイルが大きすぎます。\r") + path;
        return result;
    }
    const QByteArray bytes = file.read(kReadLimit + 1);
    if (bytes.size() > kReadLimit) {
        Result result;
        result.error = QStringLiteral("差し込みデータのファイルが大きすぎます。\r") + path;
        return result;
    }
    return readBytes(bytes, path);
}
