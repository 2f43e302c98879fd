// The .ods workbook: the text each cell shows (its paragraphs), rows and cells repeated as the
// file says, covered cells (what a merged range hides) empty; ruby text kept out of the text
// and offered as the column's reading.
#include "document/MessageValue.h"
#include "files/SheetNumberFormat.h"
#include "files/SheetTable.h"
#include "files/WorkbookReader.h"
#include "files/ZipArchive.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

const QString kTableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString kOfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString kTextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");

// A repeat count: at least 1.
qint64 repeats(const QXmlStreamAttributes& a, const QString& name) {
    bool ok = false;
    const qint64 n = a.value(kTableNs, name).toLongLong(&ok);
    return ok && n > 1 ? n : 1;
}

class OdsParser {
public:
    OdsParser(QByteArrayView bytes, const QString& file) : m_bytes(bytes), m_file(file) {}

    MergeTableReader::Result read(const QString& wanted) {
        MergeTableReader::Result result;
        const ZipArchive::Failure opened = m_zip.open(m_bytes);
        if (opened != ZipArchive::Failure::None) {
            result.error = QStringLiteral("差し込みデータのファイルを読めません（%1）。\r")
                               .arg(ZipArchive::describe(opened)) +
                           m_file;
            return result;
        }
        ZipArchive::Failure failure;
        const QString name = QStringLiteral("content.xml");
        const std::optional<QByteArray> content = m_zip.read(name, failure);
        if (!content) {
            result.error = QStringLiteral("差し込みデータのファイルを読めません（%1：%2）。\r")
                               .arg(ZipArchive::describe(failure), name) +
                           m_file;
            return result;
        }
        // One pass: the sheet is read where it stands, the others are passed over for their
        // names, so that a sheet that is not there can be told with those that are.
        MergeData data;
        data.FileName = m_file;
        bool read = false;
        QXmlStreamReader xml(*content);
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement) continue;
            if (xml.name() != u"table" || xml.namespaceUri() != kTableNs) continue;
            const QString name = xml.attributes().value(kTableNs, QLatin1String("name")).toString();
            result.sheets.append(name);
            if (read || (!wanted.isEmpty() && name != wanted)) {
                xml.skipCurrentElement();
                continue;
            }
            read = true;
            m_sheet = name;
            SheetTableBuilder table(m_file, m_sheet, data);
            if (!readRows(xml, table)) {
                result.error = m_error;
                return result;
            }
            if (!xml.hasError() && !table.finish(m_error)) {
                result.error = m_error;
                return result;
            }
        }
        if (xml.hasError()) {
            result.error = broken(xml);
            result.sheets.clear();
            return result;
        }
        if (result.sheets.isEmpty()) {
            result.error =
                QStringLiteral("差し込みデータのブックが壊れています（シートがありません）。\r") +
                m_file;
            return result;
        }
        if (!read) {
            result.error = MissingSheetMessage(m_file, wanted, result.sheets);
            return result;
        }
        result.sheet = m_sheet;
        result.data = std::move(data);
        return result;
    }

private:
    QString broken(const QXmlStreamReader& xml) const {
        return QStringLiteral("差し込みデータのブックが壊れています（content.xmlの%1行目：%2）。\r")
                   .arg(QString::number(xml.lineNumber()), xml.errorString()) +
               m_file;
    }

    // The rows of the table the reader stands in, to its end.
    bool readRows(QXmlStreamReader& xml, SheetTableBuilder& table) {
        while (xml.readNextStartElement()) {
            const QStringView name = xml.name();
            if (xml.namespaceUri() != kTableNs) {
                xml.skipCurrentElement();
            } else if (name == u"table-row-group" || name == u"table-header-rows" ||
                       name == u"table-rows") {
                if (!readRows(xml, table)) return false;
            } else if (name == u"table-row") {
                const qint64 times =
                    repeats(xml.attributes(), QStringLiteral("number-rows-repeated"));
                std::vector<SheetCell> cells;
                readCells(xml, cells);
                if (xml.hasError()) return true;
                if (cells.empty()) {
                    m_row += times;
                    continue;
                }
                // A row repeated holds its values in every one: past the most rows a table
                // has, the table refuses it at the first one too many.
                for (qint64 k = 0; k < times; ++k) {
                    std::vector<SheetCell> copy = cells;
                    ++m_row;
                    if (!table.addRow(rowNumber(), copy, m_error)) return false;
                }
            } else {
                xml.skipCurrentElement();
            }
        }
        return true;
    }

    int rowNumber() const { return static_cast<int>(std::min<qint64>(m_row, INT_MAX)); }

    // The cells of the row the reader stands on, to its end; only those with text.
    void readCells(QXmlStreamReader& xml, std::vector<SheetCell>& cells) {
        qint64 column = 0;
        while (xml.readNextStartElement()) {
            const bool covered = xml.name() == u"covered-table-cell";
            if (xml.namespaceUri() != kTableNs || (!covered && xml.name() != u"table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            const QXmlStreamAttributes a = xml.attributes();
            const qint64 times = repeats(a, QStringLiteral("number-columns-repeated"));
            SheetCell cell;
            readCellText(xml, cell);
            if (cell.text.isEmpty() && !covered) cell.text = valueText(a);
            if (covered || cell.text.isEmpty()) {
                column += times;
                continue;
            }
            // Past the most columns a table has, one more is enough for the table to refuse.
            const qint64 last =
                std::min<qint64>(column + times, MergeTableReader::kMostColumns + 1);
            for (qint64 c = column + 1; c <= last; ++c) {
                cell.column = static_cast<int>(c);
                cells.push_back(cell);
            }
            column += times;
            if (column > MergeTableReader::kMostColumns) {
                xml.skipCurrentElement();  // the rest of the row
                return;
            }
        }
    }

    // A cell without paragraphs: its value as the spreadsheet would show it in general form.
    static QString valueText(const QXmlStreamAttributes& a) {
        const QStringView type = a.value(kOfficeNs, QLatin1String("value-type"));
        if (type == u"float" || type == u"currency" || type == u"percentage") {
            bool ok = false;
            const double v = a.value(kOfficeNs, QLatin1String("value")).toDouble(&ok);
            if (!ok) return QString();
            return type == u"percentage" ? GeneralNumber(v * 100) + u'%' : GeneralNumber(v);
        }
        if (type == u"date")
            return a.value(kOfficeNs, QLatin1String("date-value")).toString().replace(u'T', u' ');
        if (type == u"time") return a.value(kOfficeNs, QLatin1String("time-value")).toString();
        if (type == u"boolean")
            return a.value(kOfficeNs, QLatin1String("boolean-value")) == u"true"
                       ? QStringLiteral("TRUE")
                       : QStringLiteral("FALSE");
        if (type == u"string") return a.value(kOfficeNs, QLatin1String("string-value")).toString();
        return QString();
    }

    // The cell's paragraphs, one line each, to the cell's end.
    void readCellText(QXmlStreamReader& xml, SheetCell& cell) {
        bool first = true;
        while (xml.readNextStartElement()) {
            if (xml.namespaceUri() == kTextNs && xml.name() == u"p") {
                if (!first) {
                    cell.text += u'\n';
                    cell.reading += u'\n';
                }
                first = false;
                readText(xml, cell, false);
            } else {
                xml.skipCurrentElement();  // annotations, nested objects
            }
        }
    }

    // The text of the element the reader stands in, to its end: into the cell's text and its
    // reading (the ruby's text instead of its base), or into the reading alone.
    void readText(QXmlStreamReader& xml, SheetCell& cell, bool readingOnly) {
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) return;
            if (token == QXmlStreamReader::Characters) {
                if (!readingOnly) cell.text += xml.text();
                cell.reading += xml.text();
                continue;
            }
            if (token != QXmlStreamReader::StartElement) continue;
            const QStringView name = xml.name();
            if (xml.namespaceUri() != kTextNs) {
                xml.skipCurrentElement();
            } else if (name == u"s") {
                bool ok = false;
                const int n =
                    std::clamp(xml.attributes().value(kTextNs, QLatin1String("c")).toInt(&ok), 1,
                               static_cast<int>(MergeTableReader::kLongestValue));
                const QString blanks(ok ? n : 1, u' ');
                if (!readingOnly) cell.text += blanks;
                cell.reading += blanks;
                xml.skipCurrentElement();
            } else if (name == u"tab" || name == u"line-break") {
                const QChar c = name == u"tab" ? u'\t' : u'\n';
                if (!readingOnly) cell.text += c;
                cell.reading += c;
                xml.skipCurrentElement();
            } else if (name == u"ruby-base") {
                const qsizetype at = cell.reading.size();
                readText(xml, cell, readingOnly);
                m_rubyBase = at;  // the base's reading is put back by the ruby text
            } else if (name == u"ruby-text") {
                if (m_rubyBase >= 0) cell.reading.truncate(m_rubyBase);
                m_rubyBase = -1;
                SheetCell ruby;
                readText(xml, ruby, true);
                cell.reading += ruby.reading;
                cell.hasReading = true;
            } else if (name == u"note" || name == u"annotation") {
                xml.skipCurrentElement();
            } else {
                readText(xml, cell, readingOnly);  // spans, links, ruby
            }
        }
    }

    QByteArrayView m_bytes;
    const QString& m_file;
    ZipArchive m_zip;
    QString m_error;
    QString m_sheet;
    qint64 m_row = 0;
    qsizetype m_rubyBase = -1;
};

}  // namespace

MergeTableReader::Result ReadOds(QByteArrayView bytes, const QString& file, const QString& sheet) {
    return OdsParser(bytes, file).read(sheet);
}
