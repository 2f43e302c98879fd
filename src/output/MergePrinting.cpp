#include "output/MergePrinting.h"

#include "document/MergeData.h"
#include "document/MessageValue.h"
#include "drawing/DrawingSurface.h"
#include "output/CardPainter.h"
#include "output/CardSize.h"
#include "output/CorrectedPage.h"
#include "output/MergeCells.h"
#include "output/MergedCard.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "ports/Printer.h"
#include "ports/Prompter.h"

#include <algorithm>

namespace {

int cellsOf(const SheetLayout& sheet) { return std::max<int>(1, sheet.Rows * sheet.Columns); }

}  // namespace

int MergePageCount(const MergeRun& run, const SheetLayout& sheet) {
    return MergeCells(run, sheet).pageCount();
}

MergeRun MergePageRun(const MergeRun& run, const SheetLayout& sheet, int page) {
    return MergeCells(run, sheet).pageRun(page);
}

std::vector<StickingOutLine> FindStickingOutLines(const CardDocument& doc, const CharLayout& layout,
                                                  const MergeData& data, const MergeRun& run,
                                                  int cardWidth, int cardHeight,
                                                  DrawingSurface& measuring,
                                                  const SheetLayout* sheet) {
    std::vector<StickingOutLine> found;
    MergedCard card(doc, layout, data, measuring);
    card.condenseToFit(cardWidth, run.condenseMinimum);
    // Without a sheet, as one card a sheet.
    const MergeCells cells(run, sheet ? *sheet : SheetLayout{});
    for (int row = run.firstRow; row <= run.lastRow; ++row) {
        card.fill(row, cells.lastCardOf(row));
        for (const MergedCard::Line& line : card.mergedLines()) {
            const bool out =
                line.excessBytes > 0 || !line.barcodeFault.isEmpty() ||
                (line.vertical ? line.bottomEdge > cardHeight : line.rightEdge > cardWidth);
            if (!out && !line.tooLong) continue;
            found.push_back({row, line.slot, line.rightEdge, line.tooLong, line.vertical,
                             line.bottomEdge,
                             card.document().ItemTable[static_cast<std::size_t>(line.slot)].Text,
                             line.excessBytes, line.barcodeFault});
        }
    }
    return found;
}

QString StickingOutDescription(const StickingOutLine& line, const MergeData& data, int cardWidth,
                               int cardHeight) {
    QString text = QStringLiteral("%1件目（%2行目）[%3]：")
                       .arg(line.row + 1)
                       .arg(data.RowLines[static_cast<std::size_t>(line.row)])
                       .arg(line.slot);
    if (!line.barcodeFault.isEmpty())
        text += QStringLiteral("バーコードを作れません（%1）").arg(line.barcodeFault);
    else if (line.excessBytes > 0)
        text += QStringLiteral("QRコードに入りきりません（内容が%1バイト多すぎます）")
                    .arg(line.excessBytes);
    else if (line.tooLong)
        text += QStringLiteral("文字が多すぎて全部は印字できません");
    else if (line.vertical)
        text += QStringLiteral("下端%1mmが名刺の高さ%2mmを超えます")
                    .arg(line.bottomEdge, 0, 'f', 1)
                    .arg(cardHeight);
    else
        text += QStringLiteral("右端%1mmが名刺の幅%2mmを超えます")
                    .arg(line.rightEdge, 0, 'f', 1)
                    .arg(cardWidth);
    // The user's values are cut short: a cell may hold megabytes.
    text += QStringLiteral("「%1」").arg(MessageValue(line.text));
    const QStringList& values = data.Rows[static_cast<std::size_t>(line.row)];
    QStringList pairs;
    for (int c = 0; c < data.Columns.size() && c < values.size(); ++c)
        pairs.append(MessageValue(data.Columns[c]) + QLatin1Char('=') + MessageValue(values[c]));
    return text + QLatin1Char(' ') + pairs.join(QStringLiteral("、"));
}

bool PrintMergedSheets(const CardDocument& doc, const CharLayout& layout, const MergeData& data,
                       const MergeRun& run, const SheetLayout& sheet, const PrinterOffset& offset,
                       Printer& printer, Prompter& prompter, const PictureFinder& pictures,
                       DrawingSurface& measuring, const std::function<void()>& processEvents,
                       PictureReports* reports) {
    printer.setPaperSize(sheet.PageWidth, sheet.PageHeight);
    if (!printer.beginDocument()) {
        prompter.notify(QStringLiteral("印刷できません。\r") + printer.errorText());
        return false;
    }
    MergedCard card(doc, layout, data, measuring);
    card.condenseToFit(CardSizeOf(doc, sheet).Width, run.condenseMinimum);
    // As card printing draws its page: scaled about the paper's corner by the printer's scale
    // correction, only when there is one to make.
    CorrectedPage corrected(printer, offset, offset.Px, offset.Py);
    DrawingSurface& page = corrected.surface();
    // One painter for the whole document: every picture file is decoded once and drawn on
    // every page, so the PDF holds it once.
    CardPainter painter(card.document(), card.layout(), page, prompter, pictures.loadingOnce());
    CardPainter::Job job = PrintedCellJob(doc, sheet, processEvents);
    job.pictureReports = reports;

    const MergeCells where(run, sheet);
    const int pages = where.pageCount();
    const int cells = cellsOf(sheet);
    for (int p = 0; p < pages; ++p) {
        if (p > 0 && !printer.newPage()) {
            prompter.notify(QStringLiteral("印刷できませんでした。\r") + printer.errorText());
            printer.endDocument();
            return false;
        }
        DrawCellDecorations(sheet, offset, page);
        for (int cell = 0; cell < cells; ++cell) {
            const MergeCells::Cell at = where.at(p, cell);
            if (at.row < 0) break;
            card.fill(at.row, at.card);
            job.originX = CellOriginX(sheet, cell % std::max<int>(1, sheet.Columns), offset);
            job.originY = CellOriginY(sheet, cell / std::max<int>(1, sheet.Columns), offset);
            painter.paint(job);
        }
    }
    if (printer.endDocument()) return true;
    prompter.notify(QStringLiteral("印刷できませんでした。\r") + printer.errorText());
    return false;
}
