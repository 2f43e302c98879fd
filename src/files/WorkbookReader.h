#pragma once

#include "files/MergeTableReader.h"

#include <QByteArrayView>
#include <QString>

// The readers of the tables that are not plain text, each into the Result MergeTableReader
// gives: a workbook (.xlsx in Office Open XML, .ods in OpenDocument; told from what the zip
// holds, whatever the file is called) and an address book (.vcf). `sheet` names the sheet to
// read; empty for the first.
MergeTableReader::Result ReadWorkbook(QByteArrayView bytes, const QString& file,
                                      const QString& sheet);
MergeTableReader::Result ReadXlsx(QByteArrayView bytes, const QString& file, const QString& sheet);
MergeTableReader::Result ReadOds(QByteArrayView bytes, const QString& file, const QString& sheet);
// One row per contact (BEGIN:VCARD to END:VCARD, a contact inside one passed over), with the
// columns of VCardColumns(). A value's text is undone from quoted-printable (soft line breaks
// joined), read in its CHARSET= (UTF-8 or Shift_JIS) or else as its bytes tell, with its
// escapes (\, \; \n \\) undone; folded lines are joined before anything else. The row's
// line is that of its BEGIN.
MergeTableReader::Result ReadVCard(QByteArrayView bytes, const QString& file);

// The columns of an address book's table, in order.
QStringList VCardColumns();

// The message for a sheet `sheet` that `sheets` (never empty) lacks.
QString MissingSheetMessage(const QString& file, const QString& sheet, const QStringList& sheets);
