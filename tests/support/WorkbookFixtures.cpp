/*
 * Builds spreadsheet files entirely in memory, so that no binary samples are needed. XlsxBytes and
 * OdsBytes assemble the XML parts as strings around the caller's fragments and pass them as named
 * entries to ZipBytes, which has libzip write them into a growable buffer and copies that buffer
 * out. The fragments go in unescaped, so callers must supply well-formed XML. A libzip failure
 * while building the archive is thrown as a runtime_error, which ends the calling test.
 */
#include "support/WorkbookFixtures.h"

#include <zip.h>

#include <cstdio>
#include <stdexcept>

QByteArray ZipBytes(const ZipEntries& entries) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    // zip_close() drops the archive's own reference to the buffer. This extra one keeps the buffer
    // alive so the finished bytes can be read afterwards.
    zip_source_keep(out);
    zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open_from_source");
    for (const auto& [name, bytes] : entries) {
        // The final 0 tells libzip not to free the data. It keeps only the pointer and reads it
        // when the archive is closed, so `entries` must stay unchanged until then.
        zip_source_t* s = zip_source_buffer(archive, bytes.constData(),
                                            static_cast<zip_uint64_t>(bytes.size()), 0);
        // On success the archive owns the source, so it is not freed here. The flag marks the name
        // as UTF-8, which Japanese entry names need.
        if (zip_file_add(archive, name.toUtf8().constData(), s, ZIP_FL_ENC_UTF_8) < 0)
            throw std::runtime_error("zip_file_add");
    }
    // Compression and writing into the buffer happen here, not while the entries are added.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close");
    QByteArray bytes;
    if (zip_source_open(out) == 0) {
        // The position at the end of the buffer is its size; the second seek goes back so the read
        // starts at the first byte.
        zip_source_seek(out, 0, SEEK_END);
        bytes.resize(static_cast<qsizetype>(zip_source_tell(out)));
        zip_source_seek(out, 0, SEEK_SET);
        zip_source_read(out, bytes.data(), static_cast<zip_uint64_t>(bytes.size()));
        zip_source_close(out);
    }
    // Releases the reference taken by zip_source_keep(), and the buffer with it.
    zip_source_free(out);
    zip_error_fini(&error);
    return bytes;
}

QByteArray XlsxBytes(const std::vector<XlsxSheet>& sheets, const QByteArray& strings,
                     const QByteArray& styles) {
    const QByteArray main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    QByteArray book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"" + main +
                      "\" xmlns:r=\"" + rel + "\"><sheets>";
    QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    ZipEntries entries;
    // The type list is left empty, so these workbooks suit a reader that finds its parts through
    // the relationships.
    entries.emplace_back("[Content_Types].xml",
                         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/"
                         "package/2006/content-types\"/>");
    // One number ties the three places together: the first sheet (i = 0) gets sheetId 1,
    // relationship rId1 and the part worksheets/sheet1.xml. Changing it in one place alone would
    // cut the sheet off from its data.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        // The name goes into an attribute as it stands, so a name with & or a quote must already
        // be escaped.
        book += "<sheet name=\"" + sheets[i].name.toUtf8() + "\" sheetId=\"" + n + "\" r:id=\"rId" +
                n + "\"" + (sheets[i].hidden ? " state=\"hidden\"" : "") + "/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + rel +
                "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        entries.emplace_back("xl/worksheets/sheet" + n + ".xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"" +
                                 main + "\"><sheetData>" + sheets[i].sheetData + "</sheetData>" +
                                 sheets[i].after + "</worksheet>");
    }
    book += "</sheets></workbook>";
    rels += "</Relationships>";
    entries.emplace_back("xl/workbook.xml", book);
    entries.emplace_back("xl/_rels/workbook.xml.rels", rels);
    // Without shared strings the part is left out altogether rather than written empty, and the
    // same goes for the styles below.
    if (!strings.isEmpty())
        entries.emplace_back("xl/sharedStrings.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"" + main +
                                 "\">" + strings + "</sst>");
    if (!styles.isEmpty())
        entries.emplace_back("xl/styles.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><styleSheet xmlns=\"" +
                                 main + "\">" + styles + "</styleSheet>");
    return ZipBytes(entries);
}

// `tables` can use the prefixes office, table and text, which the root element declares. The
// mimetype entry comes first, as the OpenDocument format expects.
QByteArray OdsBytes(const QByteArray& tables) {
    return ZipBytes({
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"content.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content "
         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
         "<office:spreadsheet>" +
             tables + "</office:spreadsheet></office:body></office:document-content>"},
    });
}
