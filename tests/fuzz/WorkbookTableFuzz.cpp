// The workbook readers on any bytes: as a file of its own, or as the parts of an .xlsx (the
// sheet, the shared strings and the styles, split at NUL bytes) or the content of an .ods put
// into a real zip, so that the XML readers get past the container.
#include "MergeTableChecks.h"
#include "support/WorkbookFixtures.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1,
                          static_cast<qsizetype>(size - 1));
    // The first byte picks the form, and whether the sheet "S" is asked for by name.
    const int form = data[0] % 3;
    const QString sheet = data[0] & 4 ? QStringLiteral("S") : QString();
    QByteArray bytes;
    QString name = QStringLiteral("t.xlsx");
    if (form == 0) {
        bytes = rest;
    } else if (form == 1) {
        const QList<QByteArray> parts = rest.split('\0');
        const QByteArray rel =
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
        bytes = ZipBytes({
            {"xl/workbook.xml", "<workbook xmlns:r=\"" + rel +
                                    "\"><sheets><sheet name=\"S\" r:id=\"rId1\"/><sheet name=\"T\" "
                                    "r:id=\"rId2\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Target=\"/xl/worksheets/../worksheets/sheet1.xml\"/>"
             "</Relationships>"},
            {"xl/worksheets/sheet1.xml", parts.value(0)},
            {"xl/sharedStrings.xml", parts.value(1)},
            {"xl/styles.xml", parts.value(2)},
        });
    } else {
        name = QStringLiteral("t.ods");
        bytes = ZipBytes({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                          {"content.xml", rest}});
    }
    CheckMergeTable(MergeTableReader::readBytes(bytes, name, sheet), name);
    return 0;
}
