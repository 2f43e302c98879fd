#pragma once

// Small workbooks a test writes for itself: a zip made in memory with libzip, and the few parts
// of an .xlsx or an .ods that a reader needs.
#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

using ZipEntries = std::vector<std::pair<QString, QByteArray>>;

// A zip archive holding `entries`, deflated, in order.
QByteArray ZipBytes(const ZipEntries& entries);

struct XlsxSheet {
    QString name;
    QByteArray sheetData;             // the <row> elements
    QByteArray after = QByteArray();  // what follows <sheetData>, such as <mergeCells>
    bool hidden = false;
};

// An .xlsx workbook with `sheets`, the shared strings' <si> elements `strings` and the styles'
// <numFmts> and <cellXfs> elements `styles`.
QByteArray XlsxBytes(const std::vector<XlsxSheet>& sheets, const QByteArray& strings = {},
                     const QByteArray& styles = {});

// An .ods workbook whose spreadsheet body holds `tables` (the <table:table> elements).
QByteArray OdsBytes(const QByteArray& tables);
