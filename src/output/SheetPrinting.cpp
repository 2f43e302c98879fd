#include "SheetPrinting.h"

#include "CardDocument.h"
#include "CardPainter.h"
#include "DrawingSurface.h"
#include "Printer.h"
#include "Prompter.h"
#include "SheetLayout.h"

namespace {

bool begin(Printer& printer, Prompter& prompter) {
    if (printer.beginDocument()) return true;
    prompter.notify(QStringLiteral("印刷できません。\r") + printer.errorText());
    return false;
}

bool end(Printer& printer, Prompter& prompter) {
    if (printer.endDocument()) return true;
    prompter.notify(QStringLiteral("印刷できませんでした。\r") + printer.errorText());
    return false;
}

}  // namespace

void DrawCutMarks(DrawingSurface& page, double x, double y, double w, double h,
                  std::uint32_t color) {
    page.setLineStyle(DrawingSurface::LineStyle::Solid);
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

void DrawCellDecorations(const SheetLayout& sheet, const PrinterOffset& offset,
                         DrawingSurface& page) {
    const std::uint32_t color = PaletteColor(sheet.SheetFlags & SheetFlagBits::MarkColor);
    for (int row = 0; row < sheet.Rows; ++row) {
        for (int col = 0; col < sheet.Columns; ++col) {
            const double x = CellOriginX(sheet, col, offset);
            const double y = CellOriginY(sheet, row, offset);
            if (sheet.SheetFlags & SheetFlagBits::CutMarks)
                DrawCutMarks(page, x, y, sheet.CellWidth, sheet.CellHeight, color);
            if (sheet.SheetFlags & SheetFlagBits::FrameLines) {
                page.setLineStyle(DrawingSurface::LineStyle::Dashed);
                page.drawRect(x, y, x + sheet.CellWidth, y + sheet.CellHeight, color);
                page.setLineStyle(DrawingSurface::LineStyle::Solid);
            }
        }
    }
}

bool PrintCardSheet(const CardDocument& doc, const CharLayout& layout, const SheetLayout& sheet,
                    const PrinterOffset& offset, Printer& printer, Prompter& prompter,
                    const PictureFinder& pictures, const std::function<void()>& processEvents) {
    if (!begin(printer, prompter)) return false;
    DrawingSurface& page = printer.page();
    DrawCellDecorations(sheet, offset, page);
    // Each picture file is decoded once for the whole sheet and the same image drawn in every
    // cell: a large picture costs its decoding once, and the PDF holds it once.
    CardPainter painter(doc, layout, page, prompter, pictures.loadingOnce());
    CardPainter::Job job;
    job.order = CardPainter::Order::PrintedCell;
    job.cardWidth = sheet.CellWidth;
    job.cardHeight = sheet.CellHeight;
    job.defaultFontName = doc.ItemDefaults.FontName;
    job.processEvents = processEvents;
    for (int row = 0; row < sheet.Rows; ++row) {
        for (int col = 0; col < sheet.Columns; ++col) {
            job.originX = CellOriginX(sheet, col, offset);
            job.originY = CellOriginY(sheet, row, offset);
            painter.paint(job);
        }
    }
    return end(printer, prompter);
}

bool PrintTemplateSheet(const SheetLayout& sheet, const PrinterOffset& offset, Printer& printer,
                        Prompter& prompter) {
    if (!begin(printer, prompter)) return false;
    DrawingSurface& page = printer.page();
    page.drawText(0.4 * sheet.PageWidth, 0.1 * sheet.MarginTop, QStringLiteral("▲▲▲挿入方向▲▲▲"));
    page.setLineStyle(DrawingSurface::LineStyle::Solid);
    const bool corners = sheet.SheetFlags & SheetFlagBits::TemplateCorners;
    const double w = sheet.CellWidth;
    const double h = sheet.CellHeight;
    for (int row = 0; row < sheet.Rows; ++row) {
        for (int col = 0; col < sheet.Columns; ++col) {
            const double x = CellOriginX(sheet, col, offset);
            const double y = CellOriginY(sheet, row, offset);
            page.drawRect(x, y, x + w, y + h, 0);
            if (!corners) continue;
            page.drawLine(x, y + 10, x + 10, y, 0);
            page.drawLine(x + w - 10, y, x + w, y + 10, 0);
            page.drawLine(x, y + h - 10, x + 10, y + h, 0);
            page.drawLine(x + w, y + h - 10, x + w - 10, y + h, 0);
        }
    }
    return end(printer, prompter);
}

bool PrintCalibrationSheet(Printer& printer, Prompter& prompter) {
    prompter.notify(QStringLiteral("位置設定用紙を印字します。"));
    if (!begin(printer, prompter)) return false;
    DrawingSurface& page = printer.page();
    // The printer's current colour and font: none are chosen for this sheet.
    const std::uint32_t color = page.textColor();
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
    page.drawText(0, 150 + page.textHeight(usage),
                  QStringLiteral("　紙の端から点Ｐまでの長さを定規等を用いて測定してください。"));
    if (!end(printer, prompter)) return false;
    prompter.notify(QStringLiteral("Ｐｘ，Ｐｙを測定し入力してください"));
    return true;
}
