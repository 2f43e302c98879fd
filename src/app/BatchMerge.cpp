/*
 * Carries a merge from its table file to the printed pages and turns the outcome into an exit
 * status. The table is read first, then the card's fields, the rows and the copies are checked
 * against it, and only then are the lines measured and the sheets printed. A failed check says why
 * on standard error and returns 1 before the printer is used.
 */
#include "app/BatchMerge.h"

#include "app/BatchOptions.h"
#include "document/MergeFields.h"
#include "files/MergeTableReader.h"
#include "output/CardSize.h"
#include "output/MergeCells.h"
#include "output/MergePrinting.h"
#include "output/SheetLayout.h"
#include "output/TwoSidedPrinting.h"
#include "ports/Prompter.h"

#include <cstdio>

namespace {

// Carriage returns become line feeds, so that a message with either starts new lines on a
// terminal. The text goes out as UTF-8 whatever the locale.
void sayError(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QByteArray bytes = (QStringLiteral("tavrin-print: ") + line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
}

}  // namespace

int RunBatchMerge(const BatchOptions& options, const CardDocument& doc, const SheetLayout& sheet,
                  const PrinterOffset& offset, Printer& printer, Prompter& prompter,
                  const PictureFinder& pictures, DrawingSurface& measuring,
                  const DuplexPrint& duplex) {
    const MergeTableReader::Result table =
        MergeTableReader::readFile(options.mergeFile, options.tableSheet);
    if (!table.data) {
        sayError(table.error);
        return 1;
    }
    // Without this check the sheet name would be ignored silently for a table that has no sheets.
    if (!options.tableSheet.isEmpty() && table.sheets.isEmpty()) {
        sayError(QStringLiteral("--table-sheet %1: %2 is no workbook; it has no sheets")
                     .arg(options.tableSheet, options.mergeFile));
        return 1;
    }
    const MergeData& data = *table.data;
    if (const std::optional<QString> missing = MissingMergeFieldMessage(doc, data)) {
        sayError(*missing);
        return 1;
    }
    MergeRun run;
    run.perPerson = options.sheetPerPerson ? MergeRun::PerPerson::Sheet : MergeRun::PerPerson::Cell;
    // The options count rows from 1 with 0 for not given; the run counts from 0, both ends
    // included. --rows 2-5 becomes 1 to 4.
    run.firstRow = options.firstRow > 0 ? options.firstRow - 1 : 0;
    run.lastRow = options.lastRow > 0 ? options.lastRow - 1 : data.rowCount() - 1;
    run.condenseMinimum = options.condenseMinimum / 100.0;
    if (run.lastRow >= data.rowCount()) {
        sayError(QStringLiteral("--rows %1-%2: %3 has %4 rows")
                     .arg(QString::number(options.firstRow), QString::number(options.lastRow),
                          options.mergeFile, QString::number(data.rowCount())));
        return 1;
    }

    const CardSize card = CardSizeOf(doc, sheet);
    if (const std::optional<QString> copies =
            ReadMergeCopies(run, data, options.copiesColumn, sheet)) {
        sayError(*copies);
        return 1;
    }

    const PrintableSides sides = PrintableSidesOf(doc, measuring);
    const std::vector<StickingOutLine> out = FindStickingOutLinesOfSides(
        sides, duplex, data, run, card.Width, card.Height, measuring, &sheet);
    // The lines are listed even with --force, which only lifts the refusal below.
    for (const StickingOutLine& line : out)
        sayError(StickingOutDescription(line, data, card.Width, card.Height));
    if (!out.empty() && !options.force) {
        sayError(QStringLiteral("%1 merged items do not fit the card; nothing printed (--force "
                                "prints them as they are)")
                     .arg(out.size()));
        return 1;
    }
    return PrintTwoSidedMergedSheets(sides, duplex, data, run, sheet, offset, printer, prompter,
                                     pictures, measuring)
               ? 0
               : 1;
}
