/*
 * Prints a sheet of equal cards, its cutting template or a calibration page, each as a job of one
 * page. The three jobs take the same path: BeginComposedJob yields a composer or null, beginPage
 * opens the page, the drawing calls fill it, and FinishComposedJob gives the result. Cards, their
 * decorations and the template outlines all take their corners from CellOriginX and CellOriginY,
 * so a change of margin, pitch or offset moves them together. The drawing functions keep no state
 * of their own.
 */
#include "output/SheetPrinting.h"

#include "document/CardDocument.h"
#include "drawing/DrawingSurface.h"
#include "output/CardPainter.h"
#include "output/CardSize.h"
#include "output/CorrectedPage.h"
#include "output/PageComposer.h"
#include "output/SheetLayout.h"
#include "ports/Printer.h"
#include "ports/Prompter.h"

CardPainter::Job PrintedCellJob(const CardDocument& doc, const SheetLayout& sheet,
                                const std::function<void()>& processEvents) {
    CardPainter::Job job;
    job.order = CardPainter::Order::PrintedCell;
    // A portrait card is drawn upright and turned into the landscape cell.
    const CardSize card = CardSizeOf(doc, sheet);
    // The size comes from the document and the sheet together, not from the cell alone, because
    // for a portrait card the upright drawing and the landscape cell have their sides exchanged.
    job.cardWidth = card.Width;
    job.cardHeight = card.Height;
    job.turnedIntoCell = doc.Portrait;
    job.defaultFontName = doc.ItemDefaults.FontName;
    job.processEvents = processEvents;
    return job;
}

void DrawCutMarks(DrawingSurface& page, double x, double y, double w, double h,
                  std::uint32_t color) {
    page.setLineStyle(DrawingSurface::LineStyle::Solid);
    // Each stroke starts on a corner and runs away from the cell, so the card's own area stays
    // unmarked. On a sheet without gaps the strokes between cells lie along the edges of the
    // neighbouring cells: with type 5, the top right corner of column 0 is at 13 + 92 = 105 mm,
    // where column 1 begins.
    page.drawLine(x, y, x - 3, y, color);
    page.drawLine(x, y, x, y - 3, color);
    page.drawLine(x + w, y, x + w + 3, y, color);
    page.drawLine(x + w, y, x + w, y - 3, color);
    page.drawLine(x + w, y + h, x + w + 3, y + h, color);
    page.drawLine(x + w, y + h, x + w, y + h + 3, color);
    page.drawLine(x, y + h, x - 3, y + h, color);
    page.drawLine(x, y + h, x, y + h + 3, color);
    page.setLineStyle(DrawingSurface::LineStyle::Solid);
}

void DrawScaleMarks(DrawingSurface& page, std::uint32_t color) {
    page.setLineStyle(DrawingSurface::LineStyle::Solid);
    // Upright strokes at x = 10 and 10 + 180 = 190 mm, each from y = 195 to 205.
    for (const double x : {kScaleMarkLeft, kScaleMarkLeft + kScaleMarkAcross})
        page.drawLine(x, kScaleMarkRow - 5, x, kScaleMarkRow + 5, color);
    // Level strokes at y = 20 and 20 + 250 = 270 mm, each from x = 175 to 185. The distances 180
    // and 250 are also written out in the text of DrawCalibrationPage, so the constants and that
    // text have to change together.
    for (const double y : {kScaleMarkTop, kScaleMarkTop + kScaleMarkDown})
        page.drawLine(kScaleMarkColumn - 5, y, kScaleMarkColumn + 5, y, color);
    page.drawText(60, kScaleMarkRow + 5, QStringLiteral("Ｓｘ＝（　　　）ｍｍ"));
    page.drawText(kScaleMarkColumn - 60, kScaleMarkTop + kScaleMarkDown - 10,
                  QStringLiteral("Ｓｙ＝（　　　）ｍｍ"));
}

void DrawCellDecorations(const SheetLayout& sheet, const PrinterOffset& offset,
                         DrawingSurface& page) {
    // The low four bits hold the colour and the higher bits the kinds of decoration: type 5 has
    // 128 | 14 = 142, and 142 & 15 gives colour 14, while type 4 has plain 128 and gets colour 0.
    const std::uint32_t color = PaletteColor(sheet.SheetFlags & SheetFlagBits::MarkColor);
    for (int row = 0; row < sheet.Rows; ++row) {
        for (int col = 0; col < sheet.Columns; ++col) {
            const double x = CellOriginX(sheet, col, offset);
            const double y = CellOriginY(sheet, row, offset);
            // The two flags are tested separately, so a sheet that sets both gets marks and frame
            // in the same colour.
            if (sheet.SheetFlags & SheetFlagBits::CutMarks)
                DrawCutMarks(page, x, y, sheet.CellWidth, sheet.CellHeight, color);
            if (sheet.SheetFlags & SheetFlagBits::FrameLines) {
                // Dashed is chosen again for each cell and put back at once, so the style does not
                // leak into whatever is drawn on the page next.
                page.setLineStyle(DrawingSurface::LineStyle::Dashed);
                page.drawRect(x, y, x + sheet.CellWidth, y + sheet.CellHeight, color);
                page.setLineStyle(DrawingSurface::LineStyle::Solid);
            }
        }
    }
}

void DrawPrintedCell(CardPainter& painter, const CardPainter::Job& job, double x, double y) {
    // The origin is set on a copy, so one job prepared by the caller can serve all cells and keeps
    // its settings unchanged.
    CardPainter::Job cell = job;
    cell.originX = x;
    cell.originY = y;
    painter.paint(cell);
}

bool HasCellDecorations(const SheetLayout& sheet) {
    // TemplateCorners does not count here: it affects the template print alone, so a type 1 card
    // sheet is printed without decorations.
    return sheet.SheetFlags & (SheetFlagBits::CutMarks | SheetFlagBits::FrameLines);
}

bool PrintCardSheet(const CardDocument& doc, const CharLayout& layout, const SheetLayout& sheet,
                    const PrinterOffset& offset, Printer& printer, Prompter& prompter,
                    const PictureFinder& pictures, const std::function<void()>& processEvents,
                    PictureReports* reports) {
    printer.setPaperSize(sheet.PageWidth, sheet.PageHeight);
    // Scaled about the paper's corner, which lies at the offset on the printer's page.
    std::unique_ptr<PageComposer> composer =
        BeginComposedJob(printer, prompter, offset, offset.Px, offset.Py);
    // A null composer means that the job was not begun, so there is nothing to finish.
    if (!composer) return false;
    composer->beginPage(sheet.PageWidth, sheet.PageHeight);
    // The decorations are handed over before the cards. Reversing the two would put the lines over
    // the card backgrounds along the cell edges.
    if (HasCellDecorations(sheet))
        composer->drawOnPage([&](DrawingSurface& page, double, double) {
            DrawCellDecorations(sheet, offset, page);
        });
    // Each picture file is decoded once for the whole sheet and the same image drawn in every
    // cell: a large picture costs its decoding once, and the PDF holds it once.
    CardPainter painter(doc, layout, composer->cardSurface(), prompter, pictures.loadingOnce());
    CardPainter::Job job = PrintedCellJob(doc, sheet, processEvents);
    job.pictureReports = reports;
    // A layout without cells, such as a default SheetLayout, adds no drawing, but the page is
    // still finished and the result is that of the job.
    if (sheet.Rows > 0 && sheet.Columns > 0) {
        // The card is one drawing, standing in every cell.
        const int card = composer->addDrawing(
            sheet.CellWidth, sheet.CellHeight,
            [&](DrawingSurface&, double x, double y) { DrawPrintedCell(painter, job, x, y); });
        for (int row = 0; row < sheet.Rows; ++row)
            for (int col = 0; col < sheet.Columns; ++col)
                composer->place(card, CellOriginX(sheet, col, offset),
                                CellOriginY(sheet, row, offset));
    }
    return FinishComposedJob(*composer, prompter);
}

bool PrintTemplateSheet(const SheetLayout& sheet, const PrinterOffset& offset, Printer& printer,
                        Prompter& prompter) {
    printer.setPaperSize(sheet.PageWidth, sheet.PageHeight);
    std::unique_ptr<PageComposer> composer =
        BeginComposedJob(printer, prompter, offset, offset.Px, offset.Py);
    if (!composer) return false;
    composer->beginPage(sheet.PageWidth, sheet.PageHeight);
    composer->drawOnPage(
        [&](DrawingSurface& page, double, double) { DrawTemplatePage(sheet, offset, page); });
    return FinishComposedJob(*composer, prompter);
}

void DrawTemplatePage(const SheetLayout& sheet, const PrinterOffset& offset, DrawingSurface& page) {
    // With a page 210 mm wide and a top margin of 20 mm the marker stands at (84, 2), inside the
    // top margin and so above the first row.
    page.drawText(0.4 * sheet.PageWidth, 0.1 * sheet.MarginTop, QStringLiteral("▲▲▲挿入方向▲▲▲"));
    page.setLineStyle(DrawingSurface::LineStyle::Solid);
    const bool corners = sheet.SheetFlags & SheetFlagBits::TemplateCorners;
    const double w = sheet.CellWidth;
    const double h = sheet.CellHeight;
    for (int row = 0; row < sheet.Rows; ++row) {
        for (int col = 0; col < sheet.Columns; ++col) {
            const double x = CellOriginX(sheet, col, offset);
            const double y = CellOriginY(sheet, row, offset);
            // Colour 0 is black as a direct colour value. The palette colour in the flags plays no
            // part in the template.
            page.drawRect(x, y, x + w, y + h, 0);
            if (!corners) continue;
            // Each line cuts off a corner 10 mm along both edges: for the first cell of type 1 at
            // (8, 20), the top left line runs from (8, 30) to (18, 20).
            page.drawLine(x, y + 10, x + 10, y, 0);
            page.drawLine(x + w - 10, y, x + w, y + 10, 0);
            page.drawLine(x, y + h - 10, x + 10, y + h, 0);
            page.drawLine(x + w, y + h - 10, x + w - 10, y + h, 0);
        }
    }
}

bool PrintCalibrationSheet(Printer& printer, Prompter& prompter) {
    // A default PrinterOffset has both scales at 100, so the page comes out as drawn.
    return PrintCalibrationSheet(printer, prompter, PrinterOffset{});
}

bool PrintCalibrationSheet(Printer& printer, Prompter& prompter, const PrinterOffset& scale) {
    prompter.notify(QStringLiteral("位置設定用紙を印字します。"));
    // The sheet is measured from the printer's own origin: scaled about it, not shifted.
    std::unique_ptr<PageComposer> composer = BeginComposedJob(printer, prompter, scale, 0, 0);
    if (!composer) return false;
    composer->beginPage(210, 297);
    composer->drawOnPage([](DrawingSurface& page, double, double) { DrawCalibrationPage(page); });
    // The request to measure follows a finished job only. After a failure there would be no sheet
    // to measure.
    if (!FinishComposedJob(*composer, prompter)) return false;
    prompter.notify(QStringLiteral("Ｐｘ，Ｐｙを測定し入力してください"));
    return true;
}

void DrawCalibrationPage(DrawingSurface& page) {
    // The printer's current colour and font: none are chosen for this sheet.
    const std::uint32_t color = page.textColor();
    // The first two lines run in from the left and the top and end at P. The third crosses P as a
    // slanted tick, and the fourth is a short pointer to it from the upper left.
    page.drawLine(0, 100, 100, 100, color);
    page.drawLine(100, 0, 100, 100, color);
    page.drawLine(95, 105, 105, 95, color);
    page.drawLine(95, 95, 100, 100, color);
    page.drawText(10, 10, QStringLiteral("プリンタ設定シート　ｆｏｒ タヴリン"));
    page.drawText(105, 95, QStringLiteral("点Ｐ"));
    page.drawText(50, 120, QStringLiteral("Ｐｘ＝（　　　）ｍｍ"));
    page.drawText(120, 50, QStringLiteral("Ｐｙ＝（　　　）ｍｍ"));
    const QString usage = QStringLiteral("※使用法");
    page.drawText(0, 150, usage);
    // The next line of text, from the left edge.
    const double line = page.textHeight(usage);
    page.drawText(0, 150 + line,
                  QStringLiteral("　紙の端から点Ｐまでの長さを定規等を用いて測定してください。"));
    DrawScaleMarks(page, color);
    page.drawText(0, 150 + 2 * line,
                  QStringLiteral("　横の二つの印の間（180mm）をＳｘ、縦の二つの印の間（250mm）を"
                                 "Ｓｙとして測り、"));
    // For example, a scale of 100 and a measured Ｓｘ of 181.8 mm give 100 × 180 ÷ 181.8, about
    // 99.0. The present scale is a factor because this sheet was itself printed with it.
    page.drawText(0, 150 + 3 * line,
                  QStringLiteral("　倍率を いまの倍率×180÷Ｓｘ と いまの倍率×250÷Ｓｙ に"
                                 "設定してください。"));
}
