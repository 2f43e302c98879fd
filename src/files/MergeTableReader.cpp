#include "files/MergeTableReader.h"

#include "document/MessageValue.h"
#include "files/WorkbookReader.h"
#include "system/RegularFile.h"
#include "text/Cp932Codec.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr char16_t kBomCharacter = 0xFEFF;

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// "file：line行目、column列目「name」", the place a message names; no column for 0, no name for
// an empty one. The file's and the column's names are the user's own text: each is put in by
// one arg(), so that a "%1" in them stays as it is.
QString where(const QString& file, int line, int column = 0, const QString& name = QString()) {
    QString text = QStringLiteral("%1：%2行目").arg(file, QString::number(line));
    if (column > 0) text += QStringLiteral("、%1列目").arg(column);
    if (!name.isEmpty()) text += QStringLiteral("「%1」").arg(MessageValue(name));
    return text;
}

// Strict UTF-8: no overlong form, no surrogate, nothing beyond U+10FFFF, no sequence cut short.
// The offset of the first byte that breaks it, or -1.
qsizetype firstInvalidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int trail = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the first trail byte
        if (c >= 0xC2 && c <= 0xDF) {
            trail = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            trail = 2;
            if (c == 0xE0) low = 0xA0;
            if (c == 0xED) high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            trail = 3;
            if (c == 0xF0) low = 0x90;
            if (c == 0xF4) high = 0x8F;
        } else {
            return i;
        }
        if (i + trail >= n) return i;
        if (p[i + 1] < low || p[i + 1] > high) return i;
        for (int t = 2; t <= trail; ++t)
            if (p[i + t] < 0x80 || p[i + t] > 0xBF) return i;
        i += trail + 1;
    }
    return -1;
}

char separatorFor(QByteArrayView bytes, const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("tsv") || suffix == QLatin1String("tab")) return '\t';
    qsizetype end = 0;
    while (end < bytes.size() && !isLineEnd(bytes[end])) ++end;
    // Tabs and commas are single bytes in both encodings, never part of a longer character.
    const QByteArrayView first = bytes.first(end);
    return first.count('\t') > first.count(',') ? '\t' : ',';
}

// Reads the table record by record and keeps each value as it comes, so that a table is checked
// against the limits while it is read and refused at the first row that breaks one, before the
// rest is looked at.
class TableParser {
public:
    TableParser(QByteArrayView bytes, MergeTableReader::Encoding encoding, const QString& file)
        : m_bytes(bytes),
          m_n(bytes.size()),
          m_encoding(encoding),
          m_file(file),
          m_separator(separatorFor(bytes, file)) {}

    // The table, or false with `error`.
    bool read(MergeData& data, QString& error) {
        bool header = true;
        while (m_i < m_n) {
            const int line = m_line;
            const qsizetype start = m_i;
            QStringList fields;
            std::vector<int> fieldLines;  // the line each kept field begins on
            qsizetype count = 0;          // the fields of the record, kept or not
            const qsizetype keep =
                header ? MergeTableReader::kMostColumns + 1 : data.Columns.size() + 1;
            if (!header) fields.reserve(data.Columns.size());
            for (;;) {
                const int fieldLine = m_line;
                const bool kept = count < keep;
                QString value;
                if (!field(kept ? &value : nullptr, static_cast<int>(count) + 1, error))
                    return false;
                ++count;
                if (kept) {
                    fields.append(std::move(value));
                    fieldLines.push_back(fieldLine);
                }
                if (header && count > MergeTableReader::kMostColumns) {
                    error = QStringLiteral("差し込みデータの列が多すぎます（%1列まで）。\r")
                                .arg(MergeTableReader::kMostColumns) +
                            where(m_file, line, static_cast<int>(count));
                    return false;
                }
                if (m_i < m_n && m_bytes[m_i] == m_separator) {
                    ++m_i;
                    continue;
                }
                break;
            }
            const bool blank = m_i == start;
            if (m_i < m_n) passLineEnd();
            if (blank) continue;  // an empty line is passed over
            if (header) {
                if (!takeHeader(fields, line, data, error)) return false;
                header = false;
                continue;
            }
            if (!takeRow(std::move(fields), fieldLines, count, line, data, error)) return false;
        }
        if (header) {
            error = QStringLiteral("差し込みデータが空です。\r") + m_file;
            return false;
        }
        if (data.Rows.empty()) {
            error = QStringLiteral("差し込みデータに列名の行のほかの行がありません。\r") +
                    where(m_file, m_headerLine);
            return false;
        }
        return true;
    }

private:
    // One line end (CR LF counting as one) at m_i: steps over it and counts the line.
    void passLineEnd() {
        if (m_bytes[m_i] == '\r' && m_i + 1 < m_n && m_bytes[m_i + 1] == '\n') ++m_i;
        ++m_i;
        ++m_line;
    }

    // The field at m_i, up to the separator or the line end after it, into `value` (when there
    // is one to fill). False, with `error`, for a quote never closed or bytes of neither encoding.
    bool field(QString* value, int column, QString& error) {
        const int line = m_line;
        // The bytes of a field in quotes, quotes and line ends resolved; one buffer for every
        // field, which keeps its room from one to the next.
        QByteArray& unquoted = m_unquoted;
        unquoted.resize(0);
        bool quoted = false;
        if (m_i < m_n && m_bytes[m_i] == '"') {
            quoted = true;
            ++m_i;
            for (;;) {
                // The bytes up to the next quote or line end go over as they are.
                qsizetype run = m_i;
                while (run < m_n && m_bytes[run] != '"' && !isLineEnd(m_bytes[run])) ++run;
                if (value) unquoted.append(m_bytes.sliced(m_i, run - m_i));
                m_i = run;
                if (m_i >= m_n) {
                    error = QStringLiteral("差し込みデータの引用符 (\") が閉じていません。\r") +
                            where(m_file, line, column);
                    return false;
                }
                if (m_bytes[m_i] == '"') {
                    if (m_i + 1 < m_n && m_bytes[m_i + 1] == '"') {
                        if (value) unquoted.append('"');
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    break;
                }
                if (value) unquoted.append('\n');
                passLineEnd();
            }
        }
        // Unquoted text, or what follows a closing quote, up to the separator or line end.
        const qsizetype start = m_i;
        while (m_i < m_n && m_bytes[m_i] != m_separator && !isLineEnd(m_bytes[m_i])) ++m_i;
        if (!value) return true;
        QByteArrayView bytes = m_bytes.sliced(start, m_i - start);
        if (quoted) {
            unquoted.append(bytes);
            bytes = unquoted;
        }
        if (m_encoding == MergeTableReader::Encoding::Utf8) {
            // A file that begins with the byte order mark is UTF-8 whatever follows: it is
            // checked here, field by field.
            if (firstInvalidUtf8(bytes) >= 0) return unreadable(line, column, error);
            *value = QString::fromUtf8(bytes);
        } else {
            *value = Cp932Codec::decode(bytes);
            // Code page 932 has no code for U+FFFD: it stands for bytes of neither encoding.
            if (value->contains(QChar::ReplacementCharacter))
                return unreadable(line, column, error);
        }
        return true;
    }

    bool unreadable(int line, int column, QString& error) const {
        error = QStringLiteral(
                    "差し込みデータに読めない文字があります"
                    "（UTF-8でもシフトJISでもありません）。\r") +
                where(m_file, line, column);
        return false;
    }

    bool takeHeader(const QStringList& fields, int line, MergeData& data, QString& error) {
        m_headerLine = line;
        for (qsizetype c = 0; c < fields.size(); ++c) {
            // A byte order mark written twice (a file that was converted again) is no part of
            // a column's name.
            QString name = fields[c];
            name.remove(QChar(kBomCharacter));
            name = name.trimmed();
            const qsizetype earlier = data.Columns.indexOf(name);
            if (earlier >= 0 && !name.isEmpty()) {
                error = QStringLiteral("差し込みデータの列名「%1」が%2列目と%3列目にあります。\r")
                            .arg(MessageValue(name), QString::number(earlier + 1),
                                 QString::number(c + 1)) +
                        where(m_file, line);
                return false;
            }
            data.Columns.append(name);
        }
        return true;
    }

    bool takeRow(QStringList&& fields, const std::vector<int>& fieldLines, qsizetype count,
                 int line, MergeData& data, QString& error) {
        const qsizetype columns = data.Columns.size();
        if (count < columns) {
            error = QStringLiteral("差し込みデータの行の項目が足りません（%1列のうち%2列）。\r")
                        .arg(QString::number(columns), QString::number(count)) +
                    where(m_file, line, static_cast<int>(count) + 1, data.Columns[count]);
            return false;
        }
        if (count > columns) {
            error = QStringLiteral(
                        "差し込みデータの行の項目が列名より多くあります（%1列のところ%2列）。\r")
                        .arg(QString::number(columns), QString::number(count)) +
                    where(m_file, fieldLines[static_cast<std::size_t>(columns)],
                          static_cast<int>(columns) + 1);
            return false;
        }
        if (data.rowCount() >= MergeTableReader::kMostRows) {
            error = QStringLiteral("差し込みデータの行が多すぎます（%1件まで）。\r")
                        .arg(MergeTableReader::kMostRows) +
                    where(m_file, line);
            return false;
        }
        if (static_cast<qint64>(data.Rows.size() + 1) * columns > MergeTableReader::kMostValues) {
            error =
                QStringLiteral("差し込みデータの項目が多すぎます（列の数×件数で%1項目まで）。\r")
                    .arg(MergeTableReader::kMostValues) +
                where(m_file, line);
            return false;
        }
        data.Rows.push_back(std::move(fields));
        data.RowLines.push_back(line);
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_n;
    MergeTableReader::Encoding m_encoding;
    const QString& m_file;
    char m_separator;
    qsizetype m_i = 0;
    int m_line = 1;
    QByteArray m_unquoted;
    int m_headerLine = 1;
};

}  // namespace

MergeTableReader::Encoding MergeTableReader::detectEncoding(QByteArrayView bytes) {
    if (bytes.startsWith(QByteArrayView(kBom, 3))) return Encoding::Utf8;
    return firstInvalidUtf8(bytes) < 0 ? Encoding::Utf8 : Encoding::Cp932;
}

MergeTableReader::Kind MergeTableReader::kindOf(QByteArrayView bytes, const QString& fileName) {
    if (bytes.startsWith(QByteArrayView("PK\x03\x04", 4))) return Kind::Workbook;
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xlsm") ||
        suffix == QLatin1String("ods"))
        return Kind::NotWorkbook;
    if (suffix == QLatin1String("vcf") || suffix == QLatin1String("vcard"))
        return Kind::AddressBook;
    // An address book under another name: its first line, past blanks, is BEGIN:VCARD.
    QByteArrayView start = bytes;
    if (start.startsWith(QByteArrayView(kBom, 3))) start = start.sliced(3);
    while (!start.isEmpty() && (start[0] == ' ' || isLineEnd(start[0]) || start[0] == '\t'))
        start = start.sliced(1);
    const QByteArray first = start.first(std::min<qsizetype>(start.size(), 11)).toByteArray();
    if (first.toUpper() == "BEGIN:VCARD") return Kind::AddressBook;
    return Kind::Text;
}

MergeTableReader::Result MergeTableReader::readBytes(QByteArrayView bytes, const QString& fileName,
                                                     const QString& sheet) {
    switch (kindOf(bytes, fileName)) {
        case Kind::Workbook:
            return ReadWorkbook(bytes, fileName, sheet);
        case Kind::NotWorkbook: {
            Result result;
            result.error = QStringLiteral(
                               "差し込みデータのファイルを読めません（ブックのはずですがzip形式の"
                               "ファイルではありません）。\r") +
                           fileName;
            return result;
        }
        case Kind::AddressBook:
            return ReadVCard(bytes, fileName);
        case Kind::Text:
            break;
    }
    Result result;
    result.encoding = detectEncoding(bytes);
    if (bytes.startsWith(QByteArrayView(kBom, 3))) bytes = bytes.sliced(3);
    MergeData data;
    data.FileName = fileName;
    if (TableParser(bytes, result.encoding, fileName).read(data, result.error))
        result.data = std::move(data);
    return result;
}

MergeTableReader::Result MergeTableReader::readFile(const QString& path, const QString& sheet) {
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
    return readBytes(bytes, path, sheet);
}
