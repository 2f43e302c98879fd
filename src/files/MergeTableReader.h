#pragma once

#include "document/MergeData.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the table a card is merged with: a workbook, an address book (see WorkbookReader.h) or
// a CSV file (fields separated by commas, a field in
// double quotes may hold commas, line breaks and doubled quotes standing for one) or a
// tab-separated file with the same quoting. The first row gives the column names, every later
// row is one person. Line ends are CR LF, LF or CR; an empty line is passed over; a line break
// inside a quoted value comes out as LF.
//
// The encoding is told from the bytes: a file that begins with the UTF-8 byte order mark, or
// whose bytes are valid UTF-8 as a whole (strictly: no overlong form, no surrogate), is UTF-8;
// any other is code page 932. A byte order mark in the column names (one written twice) is
// dropped. The separator
// is a tab for a file ending in .tsv or .tab, and for any other when the first line holds more
// tabs than commas; else a comma.
//
// A file that cannot be taken as a table is refused with one message that names the file and,
// where there is one, the line and the column at fault (lines counted in the file from 1). The
// table is checked while it is read, so that it is refused at the first row that breaks a limit
// (kMostColumns, kMostRows, kMostValues) or a rule, and the memory it takes stays within a few
// times the file's size.
class MergeTableReader {
public:
    enum class Encoding { Utf8, Cp932 };

    struct Result {
        std::optional<MergeData> data;  // nothing when refused
        QString error;                  // the message, when refused
        Encoding encoding = Encoding::Utf8;
        // A workbook's sheets, in order, and the one read (else both empty).
        QStringList sheets;
        QString sheet;
    };

    // The largest table file read, in bytes.
    static constexpr qint64 kReadLimit = 64 * 1024 * 1024;
    // The most columns a table has.
    static constexpr int kMostColumns = 256;
    // The most rows (people) after the column names.
    static constexpr int kMostRows = 99'999;
    // The most values of all rows together (columns times rows).
    static constexpr int kMostValues = 1'000'000;
    // The most characters of one value of a workbook or an address book (as many as a
    // spreadsheet's cell holds).
    static constexpr qsizetype kLongestValue = 32'767;

    // Reads the regular file `path`; `path` names it in the messages. A workbook's sheet
    // `sheet` is read, the first for an empty name.
    static Result readFile(const QString& path, const QString& sheet = QString());
    // The table in `bytes`, as the file `fileName` (which decides the separator, which reader
    // reads a file that does not say itself, and what the messages call it).
    static Result readBytes(QByteArrayView bytes, const QString& fileName,
                            const QString& sheet = QString());

    // What a file holds, told from its first bytes and, where they say nothing, its name: a
    // zip is a workbook (.xlsx or .ods, told from what it holds), a file that begins with
    // BEGIN:VCARD or is named .vcf or .vcard is an address book, a file named .xlsx, .xlsm or
    // .ods that is no zip is a broken workbook, anything else a text table.
    enum class Kind { Text, Workbook, NotWorkbook, AddressBook };
    static Kind kindOf(QByteArrayView bytes, const QString& fileName);
    static Encoding detectEncoding(QByteArrayView bytes);
};
