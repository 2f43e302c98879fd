// The .xlsx workbook: the sheet's cells with the shared strings, the number formats of the
// styles and the merged ranges; Japanese text's readings (the <rPh> runs of a string) kept out
// of the text and offered as a column of their own.
#include "document/MessageValue.h"
#include "files/SheetNumberFormat.h"
#include "files/SheetTable.h"
#include "files/WorkbookReader.h"
#include "files/ZipArchive.h"

#include <QHash>
#include <QSet>
#include <QXmlStreamReader>

#include <vector>

namespace {

// A string of the workbook: its text runs, and the reading as the spreadsheet's reading
// function gives it (each run of <rPh> in place of the characters it reads).
struct SharedString {
    // The text as shown, with its _x...._ escapes already undone.
    QString text;
    QString reading;
    // Tells a string without <rPh> runs from one whose reading came out empty; `reading` is filled
    // only when this is true.
    bool hasReading = false;
};

// "_x000D_" stands for the character U+000D, "_x005F_" for an underscore.
QString unescape(QString text) {
    qsizetype at = text.indexOf(QLatin1String("_x"));
    if (at < 0) return text;
    QString out;
    qsizetype from = 0;
    while (at >= 0) {
        bool ok = false;
        // An escape is seven characters, so the closing underscore must stand at offset 6 and the
        // four between are read as hexadecimal. The length is tested first, which keeps text[at +
        // 6] inside the string; a text that ends too early leaves `ok` false.
        const ushort code = at + 7 <= text.size() && text[at + 6] == u'_'
                                ? text.mid(at + 2, 4).toUShort(&ok, 16)
                                : 0;
        if (ok) {
            out += QStringView(text).sliced(from, at - from);
            out += QChar(code);
            // The search goes on behind the whole escape, so a character just produced is not read
            // again: "_x005F_x000D_" gives an underscore, then the plain rest "x000D_", and ends
            // as the literal "_x000D_".
            from = at + 7;
            at = text.indexOf(QLatin1String("_x"), from);
        } else {
            // Not an escape: `from` stays where it is, so these characters are copied along with
            // the next piece or with the tail.
            at = text.indexOf(QLatin1String("_x"), at + 2);
        }
    }
    out += QStringView(text).sliced(from);
    return out;
}

// Reads the string element (<si> or <is>) the reader stands on, to its end.
SharedString readString(QXmlStreamReader& xml) {
    SharedString s;
    struct Run {
        int start, end;
        QString text;
    };
    // The runs are collected first and applied after the loop, because their positions count
    // characters of the whole text, which is complete only when the element has ended.
    std::vector<Run> readings;
    while (xml.readNextStartElement()) {
        const QStringView name = xml.name();
        if (name == u"t") {
            s.text += xml.readElementText(QXmlStreamReader::SkipChildElements);
        } else if (name == u"r") {
            // A formatted string is split into several <r>, each with its own <t>; the pieces are
            // joined and their font properties skipped.
            while (xml.readNextStartElement()) {
                if (xml.name() == u"t")
                    s.text += xml.readElementText(QXmlStreamReader::SkipChildElements);
                else
                    xml.skipCurrentElement();
            }
        } else if (name == u"rPh") {
            // `sb` and `eb` are the first character read and the one after the last, counted from
            // 0.
            Run run{xml.attributes().value(QLatin1String("sb")).toInt(),
                    xml.attributes().value(QLatin1String("eb")).toInt(),
                    {}};
            while (xml.readNextStartElement()) {
                if (xml.name() == u"t")
                    run.text += xml.readElementText(QXmlStreamReader::SkipChildElements);
                else
                    xml.skipCurrentElement();
            }
            readings.push_back(std::move(run));
        } else {
            // Skipping the unknown element whole keeps the reader at this nesting level; otherwise
            // readNextStartElement would stop at the wrong end tag, and the caller would go on
            // from inside the string.
            xml.skipCurrentElement();
        }
    }
    // Must come before the readings are laid over the text, since an escape shrinks from seven
    // characters to one and would shift each position behind it.
    s.text = unescape(std::move(s.text));
    if (!readings.empty()) {
        s.hasReading = true;
        qsizetype at = 0;
        for (const Run& run : readings) {
            // A run that reads the characters after the last one it took: the characters
            // between stand for themselves. A run that points elsewhere adds its reading only.
            if (run.start >= at && run.end >= run.start && run.end <= s.text.size()) {
                // For the text "東京都" with one run 0 to 2 reading "トウキョウ", nothing lies before the
                // run, `at` becomes 2, the run's reading is added, and the tail "都" follows after
                // the loop: "トウキョウ都".
                s.reading += QStringView(s.text).sliced(at, run.start - at);
                at = run.end;
            }
            s.reading += unescape(run.text);
        }
        s.reading += QStringView(s.text).sliced(at);
    }
    return s;
}

// "C5" as the column (3) and the row (5); 0 for a part it lacks or that is out of range.
void parseReference(QStringView ref, int& column, int& row) {
    // Both are cleared first and set only at the very end, so a reference that fails in either
    // part yields 0 for both, and callers need to test only for 0.
    column = 0;
    row = 0;
    qsizetype i = 0;
    long long c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 0x80) {
        // Base 26 with A as 1 and no zero digit: "AB" gives 1, then 1 * 26 + 2 = 28. The last
        // column allowed, "XFD", gives 16384.
        c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        // Checked at each letter, so that a long run of letters stops here before `c` can
        // overflow.
        if (c > 16384) return;
        ++i;
    }
    // Starts true because a reference of letters alone, such as "C", is accepted and leaves the
    // row at 0.
    bool ok = true;
    const long long r = i < ref.size() ? ref.sliced(i).toLongLong(&ok) : 0;
    if (!ok || r < 0 || r > 1048576) return;
    column = static_cast<int>(c);
    row = static_cast<int>(r);
}

// "xl/worksheets/sheet1.xml" for the target "worksheets/sheet1.xml" of a relation in "xl/".
QString entryOf(const QString& target) {
    QStringList parts;
    // A target with a leading slash counts from the root of the zip, any other from "xl/", the
    // folder of the workbook entry. Zip entry names carry no leading slash, so it is dropped.
    const QString path = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
    for (const QString& part : path.split(u'/')) {
        if (part == u"..") {
            // A ".." with nothing left to go up from is ignored: "../../a.xml" becomes "a.xml".
            if (!parts.isEmpty()) parts.removeLast();
        } else if (!part.isEmpty() && part != u".") {
            parts.append(part);
        }
    }
    return parts.join(u'/');
}

// Reads one sheet of one workbook. The steps of read() depend on each other: the workbook entry
// gives the sheet names, relations and date system, then the shared strings and styles fill the
// tables that cells refer to by index, and only then is the sheet itself walked. A step that fails
// leaves its message in m_error and returns false or nothing, which ends the reading. The lists
// only grow, so an object serves for a single read().
class XlsxParser {
public:
    // Both arguments are kept by reference, not copied, and have to outlive the parser.
    XlsxParser(QByteArrayView bytes, const QString& file) : m_bytes(bytes), m_file(file) {}

    // An error before the sheet names are known gives a result with the message alone; a later one
    // also carries the names, so that the caller can still offer a choice. `data` is handed over
    // only when the whole sheet has been read.
    MergeTableReader::Result read(const QString& wanted) {
        MergeTableReader::Result result;
        const ZipArchive::Failure opened = m_zip.open(m_bytes);
        if (opened != ZipArchive::Failure::None) return fail(ZipArchive::describe(opened));
        if (!readWorkbook()) return takeError();
        result.sheets = m_sheetNames;
        // Without a name, the first sheet the workbook shows (a hidden one is read only when
        // named, or when every sheet is hidden).
        qsizetype index = wanted.isEmpty() ? 0 : m_sheetNames.indexOf(wanted);
        // Stops at the first shown sheet or at the last one: with sheets 0 and 1 hidden and 2
        // shown it ends at 2. With all three hidden it also ends at 2, and the next line then
        // takes it back to 0.
        if (wanted.isEmpty())
            while (index + 1 < m_sheetNames.size() && m_hidden.contains(index)) ++index;
        if (wanted.isEmpty() && m_hidden.contains(index)) index = 0;
        // Only a name asked for can get here, as indexOf gives -1 for one the workbook lacks; the
        // comparison is exact, including case.
        if (index < 0) {
            result.error = MissingSheetMessage(m_file, wanted, m_sheetNames);
            return result;
        }
        m_sheet = m_sheetNames[index];
        result.sheet = m_sheet;
        // The two lists run in parallel, so the index of the name is also that of its relation id.
        // An id without a relation gives an empty entry name.
        const QString entry = m_relations.value(m_sheetRelations[index]);
        if (entry.isEmpty()) {
            m_error = brokenMessage(
                QStringLiteral("シート「%1」の置き場所がありません").arg(MessageValue(m_sheet)));
            result.error = m_error;
            return result;
        }
        MergeData data;
        data.FileName = m_file;
        if (!readSharedStrings() || !readStyles() || !readSheet(entry, data)) {
            result.error = m_error;
            return result;
        }
        result.data = std::move(data);
        return result;
    }

private:
    MergeTableReader::Result fail(const QString& reason) {
        m_error =
            QStringLiteral("差し込みデータのファイルを読めません（%1）。\r").arg(reason) + m_file;
        return takeError();
    }
    MergeTableReader::Result takeError() {
        MergeTableReader::Result r;
        r.error = m_error;
        return r;
    }
    QString brokenMessage(const QString& reason) const {
        return QStringLiteral("差し込みデータのブックが壊れています（%1）。\r").arg(reason) +
               m_file;
    }

    // The entry `name` unpacked; nothing, with the message, when it cannot be, or when it is
    // missing and `needed`.
    std::optional<QByteArray> entry(const QString& name, bool needed) {
        // A missing optional entry gives an empty array, not std::nullopt: the callers take empty
        // as "nothing to read" and std::nullopt as a failure.
        if (!needed && !m_zip.contains(name)) return QByteArray();
        ZipArchive::Failure failure;
        std::optional<QByteArray> bytes = m_zip.read(name, failure);
        if (!bytes)
            m_error = QStringLiteral("差し込みデータのファイルを読めません（%1：%2）。\r")
                          .arg(ZipArchive::describe(failure), name) +
                      m_file;
        return bytes;
    }

    // Returns false in every case, so that a reader can report the error and fail in a single
    // return statement.
    bool xmlError(const QXmlStreamReader& xml, const QString& entryName) {
        m_error = brokenMessage(
            QStringLiteral("%1の%2行目：%3")
                .arg(entryName, QString::number(xml.lineNumber()), xml.errorString()));
        return false;
    }

    bool readWorkbook() {
        const QString name = QStringLiteral("xl/workbook.xml");
        const std::optional<QByteArray> bytes = entry(name, true);
        if (!bytes) return false;
        QXmlStreamReader xml(*bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"workbookPr") {
                const QStringView v = xml.attributes().value(QLatin1String("date1904"));
                // Says whether day numbers count from 1904 or from 1900; show() passes it on when
                // it formats a number.
                m_epoch1904 = v == u"1" || v == u"true";
            } else if (xml.name() == u"sheet") {
                const QXmlStreamAttributes a = xml.attributes();
                QString id;
                // The attribute is r:id in a namespace whose prefix a file may choose freely, so
                // it is found by its local name. The separate attribute sheetId has another local
                // name and does not match.
                for (const QXmlStreamAttribute& at : a)
                    if (at.name() == u"id") id = at.value().toString();
                const QStringView state = a.value(QLatin1String("state"));
                if (state == u"hidden" || state == u"veryHidden")
                    m_hidden.insert(m_sheetNames.size());
                m_sheetNames.append(a.value(QLatin1String("name")).toString());
                m_sheetRelations.append(id);
            }
        }
        // atEnd() also turns true at a syntax error, so the loop's end alone does not show that
        // the entry was read through.
        if (xml.hasError()) return xmlError(xml, name);
        if (m_sheetNames.isEmpty()) {
            m_error = brokenMessage(QStringLiteral("シートがありません"));
            return false;
        }
        const QString relsName = QStringLiteral("xl/_rels/workbook.xml.rels");
        const std::optional<QByteArray> rels = entry(relsName, true);
        if (!rels) return false;
        QXmlStreamReader r(*rels);
        while (!r.atEnd()) {
            if (r.readNext() != QXmlStreamReader::StartElement || r.name() != u"Relationship")
                continue;
            // The target is turned into a full entry name here, so that read() can hand it to the
            // zip as it is.
            m_relations.insert(r.attributes().value(QLatin1String("Id")).toString(),
                               entryOf(r.attributes().value(QLatin1String("Target")).toString()));
        }
        if (r.hasError()) return xmlError(r, relsName);
        return true;
    }

    bool readSharedStrings() {
        const QString name = QStringLiteral("xl/sharedStrings.xml");
        const std::optional<QByteArray> bytes = entry(name, false);
        if (!bytes) return false;
        // A workbook without this entry is valid: its cells then hold only numbers, inline strings
        // and the like.
        if (bytes->isEmpty()) return true;
        QXmlStreamReader xml(*bytes);
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
                m_strings.push_back(readString(xml));
        }
        if (xml.hasError()) return xmlError(xml, name);
        return true;
    }

    bool readStyles() {
        const QString name = QStringLiteral("xl/styles.xml");
        const std::optional<QByteArray> bytes = entry(name, false);
        if (!bytes) return false;
        if (bytes->isEmpty()) return true;
        QHash<int, QString> codes;
        QXmlStreamReader xml(*bytes);
        // <xf> also occurs under cellStyleXfs, and only those under cellXfs are numbered by a
        // cell's `s`. Without this flag the others would be counted in and cells would get wrong
        // formats.
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
                inCellXfs = false;
            if (token != QXmlStreamReader::StartElement) continue;
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"numFmt") {
                // The workbook's own codes stand before cellXfs in the entry, so they are known by
                // the time an <xf> looks one up.
                codes.insert(a.value(QLatin1String("numFmtId")).toInt(),
                             a.value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == u"cellXfs") {
                inCellXfs = true;
            } else if (xml.name() == u"xf" && inCellXfs) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                // A code the workbook defines wins over the built-in format of the same number.
                const auto code = codes.constFind(id);
                m_formats.push_back(code != codes.constEnd() ? SheetNumberFormat::fromCode(*code)
                                                             : SheetNumberFormat::builtIn(id));
            }
        }
        if (xml.hasError()) return xmlError(xml, name);
        return true;
    }

    bool cellError(const QString& reason, int row, int column) {
        m_error = QStringLiteral("差し込みデータのセルを読めません（%1）。\r").arg(reason) +
                  SheetPlace(m_file, m_sheet, row, column);
        return false;
    }

    bool readSheet(const QString& name, MergeData& data) {
        const std::optional<QByteArray> bytes = entry(name, true);
        if (!bytes) return false;
        // The builder takes the rows in rising order, then the merged ranges, which follow the
        // rows in the entry, and puts the table together in finish().
        SheetTableBuilder table(m_file, m_sheet, data);
        QXmlStreamReader xml(*bytes);
        int lastRow = 0;
        std::vector<SheetCell> cells;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() == u"mergeCell") {
                const QStringView ref = xml.attributes().value(QLatin1String("ref"));
                const qsizetype colon = ref.indexOf(u':');
                int left, top, right, bottom;
                // "B2:D4" gives left 2, top 2, right 4, bottom 4. A reference without a colon is a
                // single cell and is parsed for both corners.
                parseReference(ref.first(colon < 0 ? ref.size() : colon), left, top);
                parseReference(colon < 0 ? ref : ref.sliced(colon + 1), right, bottom);
                table.coverRange(top, left, bottom, right);
                continue;
            }
            if (xml.name() != u"row") continue;
            // The row number may be left out and is then the one after the previous row. A number
            // given may skip rows but has to rise, so a repeated row or one that goes back is an
            // error.
            int row = lastRow + 1;
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            if (!r.isEmpty()) {
                bool ok = false;
                row = r.toInt(&ok);
                if (!ok || row <= lastRow || row > 1048576)
                    return cellError(QStringLiteral("行番号「%1」が正しくありません")
                                         .arg(MessageValue(r.toString())),
                                     lastRow + 1, 0);
            }
            lastRow = row;
            cells.clear();
            int lastColumn = 0;
            while (xml.readNextStartElement()) {
                if (xml.name() != u"c") {
                    xml.skipCurrentElement();
                    continue;
                }
                SheetCell cell;
                // A cell without a reference stands right of the previous one, or in column 1 at
                // the start of a row.
                cell.column = lastColumn + 1;
                const QXmlStreamAttributes a = xml.attributes();
                const QStringView ref = a.value(QLatin1String("r"));
                if (!ref.isEmpty()) {
                    int column, refRow;
                    parseReference(ref, column, refRow);
                    // This also catches a reference that could not be parsed, since its column is
                    // 0 and lastColumn is never below 0. A reference without a row number has
                    // refRow 0 and passes. Columns therefore rise strictly within `cells`.
                    if (column <= lastColumn || (refRow != 0 && refRow != row))
                        return cellError(QStringLiteral("セル番地「%1」が正しくありません")
                                             .arg(MessageValue(ref.toString())),
                                         row, lastColumn + 1);
                    cell.column = column;
                }
                if (cell.column > 16384)
                    return cellError(QStringLiteral("列が多すぎます"), row, 16384);
                // Set before the value is looked at, so that an empty cell, though not kept, still
                // counts for the position of the next one.
                lastColumn = cell.column;
                const QStringView type = a.value(QLatin1String("t"));
                // A cell without `s` gives 0 and so uses the first format, as the file format
                // prescribes.
                const int style = a.value(QLatin1String("s")).toInt();
                QString value;
                bool hasValue = false;
                while (xml.readNextStartElement()) {
                    if (xml.name() == u"v") {
                        value = xml.readElementText(QXmlStreamReader::SkipChildElements);
                        hasValue = true;
                    } else if (xml.name() == u"is" && type == u"inlineStr") {
                        SharedString s = readString(xml);
                        cell.text = std::move(s.text);
                        cell.reading = std::move(s.reading);
                        cell.hasReading = s.hasReading;
                    } else {
                        xml.skipCurrentElement();  // the formula: its cached value is shown
                    }
                }
                // A value cut off by broken XML must not reach show(), which could blame the cell
                // for it. This leaves the row, the check below leaves the sheet, and the XML error
                // is reported after the loop.
                if (xml.hasError()) break;
                if (hasValue && !show(type, style, value, cell, row)) return false;
                // Cells that show nothing are left out, such as those that carry only a style.
                if (!cell.text.isEmpty()) cells.push_back(std::move(cell));
            }
            if (xml.hasError()) break;
            if (!table.addRow(row, cells, m_error)) return false;
        }
        if (xml.hasError()) return xmlError(xml, name);
        return table.finish(m_error);
    }

    // The text the cell of type `type` and style `style` shows for its value `value`.
    bool show(QStringView type, int style, const QString& value, SheetCell& cell, int row) {
        if (type == u"s") {
            bool ok = false;
            // The value of a shared string cell is an index from 0 into m_strings, so the strings
            // have to be read before the sheet.
            const qsizetype index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= static_cast<qsizetype>(m_strings.size()))
                return cellError(
                    QStringLiteral("共有文字列の番号「%1」がありません").arg(MessageValue(value)),
                    row, cell.column);
            const SharedString& s = m_strings[static_cast<std::size_t>(index)];
            cell.text = s.text;
            cell.reading = s.reading;
            cell.hasReading = s.hasReading;
        } else if (type == u"b") {
            cell.text = value.trimmed() == u"1" || value.trimmed() == u"true"
                            ? QStringLiteral("TRUE")
                            : QStringLiteral("FALSE");
        } else if (type == u"str" || type == u"e" || type == u"d" || type == u"inlineStr") {
            // These are shown as written: a formula's text result, an error such as "#N/A", or a
            // date in ISO form. The style plays no part here.
            cell.text = unescape(value);
        } else {
            // Type "n", no type at all and an unknown type are read as numbers; dates normally
            // come this way too and become dates only through the format.
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok)
                return cellError(
                    QStringLiteral("数値「%1」が正しくありません").arg(MessageValue(value)), row,
                    cell.column);
            // Used for a style outside the table, which includes each cell of a workbook without
            // styles.
            static const SheetNumberFormat general;
            const SheetNumberFormat& format =
                style >= 0 && style < static_cast<int>(m_formats.size())
                    ? m_formats[static_cast<std::size_t>(style)]
                    : general;
            cell.text = format.format(number, m_epoch1904);
        }
        return true;
    }

    QByteArrayView m_bytes;
    const QString& m_file;
    ZipArchive m_zip;
    QString m_error;
    QString m_sheet;
    QStringList m_sheetNames;
    // Relation ids, at the same index as in m_sheetNames.
    QStringList m_sheetRelations;
    QSet<qsizetype> m_hidden;  // the sheets the workbook hides, by index
    // From relation id to the full name of the entry in the zip.
    QHash<QString, QString> m_relations;
    bool m_epoch1904 = false;
    std::vector<SharedString> m_strings;
    // One format for each <xf> of cellXfs, in file order; a cell's style number is the index.
    std::vector<SheetNumberFormat> m_formats;
};

}  // namespace

MergeTableReader::Result ReadXlsx(QByteArrayView bytes, const QString& file, const QString& sheet) {
    return XlsxParser(bytes, file).read(sheet);
}

QString MissingSheetMessage(const QString& file, const QString& sheet, const QStringList& sheets) {
    QStringList quoted;
    for (const QString& s : sheets) quoted.append(QStringLiteral("「%1」").arg(MessageValue(s)));
    // Both values go into one arg() call, which replaces them in a single pass; with two chained
    // calls, a sheet name containing "%2" would be taken for the second place.
    return QStringLiteral("差し込みデータのブックにシート「%1」がありません（あるシート：%2）。\r")
               .arg(MessageValue(sheet), quoted.join(u'、')) +
           file;
}

MergeTableReader::Result ReadWorkbook(QByteArrayView bytes, const QString& file,
                                      const QString& sheet) {
    ZipArchive zip;
    const ZipArchive::Failure opened = zip.open(bytes);
    // Opened here only to see what it holds; the reader chosen gets the bytes and not this
    // archive. Bytes that are no readable zip, and a zip with neither entry, go on to ReadXlsx,
    // which produces the error message. If both entries are present, the file is read as .xlsx.
    if (opened == ZipArchive::Failure::None && !zip.contains(QStringLiteral("xl/workbook.xml")) &&
        zip.contains(QStringLiteral("content.xml")))
        return ReadOds(bytes, file, sheet);
    return ReadXlsx(bytes, file, sheet);
}
