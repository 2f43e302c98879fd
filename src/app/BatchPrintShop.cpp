/*
 * Makes the print-shop PDF of a batch run, from the laid-out card or from a range of table rows.
 * Items near the trim are only reported and leave the exit status alone, while a table, field, row
 * or writing error gives 1. A single card has both its sides checked before writing; for a merge,
 * the writer hands over the items of a row through a callback.
 */
#include "app/BatchPrintShop.h"

#include "app/BatchOptions.h"
#include "document/CardModel.h"
#include "document/MergeFields.h"
#include "files/MergeTableReader.h"
#include "output/CardSize.h"
#include "output/PrintShopPdf.h"

#include <cstdio>

namespace {

void sayError(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bytes = (QStringLiteral("tavrin-print: ") + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

}  // namespace

int RunBatchPrintShop(const BatchOptions& options, const CardDocument& doc,
                      const CharLayout& layout, const SheetLayout& sheet, Prompter& prompter,
                      const PictureFinder& pictures, DrawingSurface& measuring) {
    PrintShopPage page;
    const CardSize card = CardSizeOf(doc, sheet);
    // Width and height fall back to the card's size separately.
    page.trimWidth = options.trimWidth.value_or(card.Width);
    page.trimHeight = options.trimHeight.value_or(card.Height);
    page.marks = options.marks;
    QString error;
    bool made = false;
    if (options.mergeFile.isEmpty()) {
        for (const ItemNearTrim& item :
             FindItemsNearTrim(doc, layout, pictures, page.trimWidth, page.trimHeight))
            sayError(ItemNearTrimDescription(doc, item));
        // The side not shown, which the file holds as well.
        if (doc.HasBack()) {
            // A copy is turned over and laid out anew, because `layout` belongs to the side shown
            // and the writer below still needs `doc` and `layout` unchanged.
            CardDocument other = doc;
            other.ShowSide(!doc.ShowingBack);
            CharLayout otherLayout;
            LayoutItemsQuietly(other, otherLayout, measuring);
            for (const ItemNearTrim& item :
                 FindItemsNearTrim(other, otherLayout, pictures, page.trimWidth, page.trimHeight))
                sayError(ItemNearTrimDescription(other, item));
        }
        made =
            WritePrintShopCard(options.printShopFile, page, doc, layout, prompter, pictures, error);
    } else {
        const MergeTableReader::Result table = MergeTableReader::readFile(options.mergeFile);
        if (!table.data) {
            sayError(table.error);
            return 1;
        }
        const MergeData& data = *table.data;
        if (const std::optional<QString> missing = MissingMergeFieldMessage(doc, data)) {
            sayError(*missing);
            return 1;
        }
        // Rows count from 1 on the command line and from 0 here, the last included: --rows 2-4
        // gives 1 and 3. A 0 stands for the table's own end on that side.
        const int first = options.firstRow > 0 ? options.firstRow - 1 : 0;
        const int last = options.lastRow > 0 ? options.lastRow - 1 : data.rowCount() - 1;
        // This also stops an empty table: with no --rows, last is -1 and lies before first, 0.
        if (last >= data.rowCount() || last < first) {
            sayError(QStringLiteral("--rows %1-%2: %3 has %4 rows")
                         .arg(QString::number(first + 1), QString::number(last + 1),
                              options.mergeFile, QString::number(data.rowCount())));
            return 1;
        }
        made = WritePrintShopMerge(
            options.printShopFile, page, doc, layout, data, first, last, prompter, pictures,
            measuring, error,
            [](int row, const CardDocument& filled, const std::vector<ItemNearTrim>& items) {
                // The row index gets 1 added, so that messages number rows as --rows does.
                for (const ItemNearTrim& item : items)
                    sayError(QStringLiteral("row %1: ").arg(row + 1) +
                             ItemNearTrimDescription(filled, item));
            });
    }
    if (!made) sayError(error);
    return made ? 0 : 1;
}
