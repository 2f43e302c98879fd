/*
 * Prints a card sheet with a front and a back, and the calibration pages used to line the two up.
 * PrintableSidesOf prepares a document and a layout for each side, and composeSide then fills one
 * page per side, differing in the cell positions and decorations it is given. When the printer
 * accepts two-sided printing, both pages go into one job. Otherwise the front is a job of its own,
 * the user is asked to turn the stack over, and the back follows as a second job. The duplex edge
 * has to be the same for the printer, the message and the back positions.
 */
#include "output/TwoSidedPrinting.h"

#include "drawing/DrawingSurface.h"
#include "output/CardPainter.h"
#include "output/PageComposer.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "ports/Printer.h"
#include "ports/Prompter.h"

// Each side is a full copy of the document switched to show that side, so the caller's document is
// not changed. A front layout passed in is taken over and filled again here; without one a new
// layout is made.
PrintableSides PrintableSidesOf(const CardDocument& doc, DrawingSurface& measuring,
                                std::unique_ptr<CharLayout> frontLayout) {
    PrintableSides sides;
    sides.hasBack = doc.HasBack();
    sides.front = doc;
    sides.front.ShowSide(false);
    sides.frontLayout = frontLayout ? std::move(frontLayout) : std::make_unique<CharLayout>();
    LayoutCheckedItems(sides.front, *sides.frontLayout, measuring);
    // Without a back, backLayout stays unset, so hasBack has to be tested before it is
    // dereferenced, as PrintTwoSidedCardSheet does.
    if (!sides.hasBack) return sides;
    sides.back = doc;
    sides.back.ShowSide(true);
    sides.backLayout = std::make_unique<CharLayout>();
    LayoutCheckedItems(sides.back, *sides.backLayout, measuring);
    return sides;
}

void TakeFrontAsBack(CardDocument& doc, const CardDocument& other) { doc.SetBack(other.Front()); }

// Carries over the edge and the back shift. Which sides to print is not part of the kept settings
// and stays at DuplexPrint's default.
DuplexPrint KeptDuplexPrint(const KeptDuplex& kept) {
    DuplexPrint duplex;
    duplex.edge = kept.ShortEdge ? DuplexEdge::Short : DuplexEdge::Long;
    duplex.back = {kept.BackX, kept.BackY};
    return duplex;
}

PagePoint PrintedBackCell(const SheetLayout& sheet, int col, int row, const PrinterOffset& offset,
                          const DuplexPrint& duplex) {
    // The edge and the page size go in together because the position of a back cell depends on how
    // the paper is turned. The front's printer offset and the separate shift of the back are both
    // passed on.
    return BackCellOriginOnPrinter(sheet, col, row, duplex.edge, sheet.PageWidth, sheet.PageHeight,
                                   offset, duplex.back);
}

QString TurnTheStackMessage(DuplexEdge edge) {
    // Turned on the long edge, the stack keeps its top edge leading; turned on the short edge, the
    // former bottom edge goes in first. The wording has to agree with the edge that
    // PrintedBackCell uses, or the backs would land on the wrong cells.
    const QString how =
        edge == DuplexEdge::Long
            ? QStringLiteral("印刷した束を、左右を入れ替えるように長い辺で裏返し、上端を先にして")
            : QStringLiteral(
                  "印刷した束を、上下を入れ替えるように短い辺で裏返し、下端だった辺を先にして");
    return QStringLiteral("表面を印刷しました。\r") + how +
           QStringLiteral("給紙トレイに戻してください。\r裏面を印刷しますか？");
}

void DrawBackCellDecorations(const SheetLayout& sheet, const PrinterOffset& offset,
                             const DuplexPrint& duplex, DrawingSurface& page) {
    const std::uint32_t color = PaletteColor(sheet.SheetFlags & SheetFlagBits::MarkColor);
    for (int row = 0; row < sheet.Rows; ++row) {
        for (int col = 0; col < sheet.Columns; ++col) {
            // The counterpart of DrawCellDecorations: the same flags and colour, but at the corner
            // that the card's back is placed at, so the shift of the back moves marks and card
            // alike.
            const PagePoint at = PrintedBackCell(sheet, col, row, offset, duplex);
            if (sheet.SheetFlags & SheetFlagBits::CutMarks)
                DrawCutMarks(page, at.X, at.Y, sheet.CellWidth, sheet.CellHeight, color);
            if (sheet.SheetFlags & SheetFlagBits::FrameLines) {
                page.setLineStyle(DrawingSurface::LineStyle::Dashed);
                page.drawRect(at.X, at.Y, at.X + sheet.CellWidth, at.Y + sheet.CellHeight, color);
                page.setLineStyle(DrawingSurface::LineStyle::Solid);
            }
        }
    }
}

namespace {

// One page of the sheet on `composer`: the side's card in every cell, at `cellAt`.
void composeSide(PageComposer& composer, const CardDocument& doc, const CharLayout& layout,
                 const SheetLayout& sheet, Prompter& prompter, const PictureFinder& once,
                 const std::function<void()>& processEvents, PictureReports* reports,
                 const std::function<PagePoint(int col, int row)>& cellAt,
                 const std::function<void(DrawingSurface&)>& decorate) {
    // The caller must have begun the page. Decorations are handed over first, as in
    // PrintCardSheet, so that the cards come after them.
    if (HasCellDecorations(sheet))
        composer.drawOnPage([&](DrawingSurface& page, double, double) { decorate(page); });
    // The page stays in the job even if there is nothing to place on it, which keeps front and
    // back pages paired.
    if (sheet.Rows <= 0 || sheet.Columns <= 0) return;
    // A painter is bound to one document and one layout, so each side needs its own.
    CardPainter painter(doc, layout, composer.cardSurface(), prompter, once);
    CardPainter::Job job = PrintedCellJob(doc, sheet, processEvents);
    job.pictureReports = reports;
    // The card is added once per side and placed in each cell. The lambda has its own copy of the
    // job, and DrawPrintedCell copies that again to set the origin.
    const int card = composer.addDrawing(sheet.CellWidth, sheet.CellHeight,
                                         [&painter, job](DrawingSurface&, double x, double y) {
                                             DrawPrintedCell(painter, job, x, y);
                                         });
    for (int row = 0; row < sheet.Rows; ++row)
        for (int col = 0; col < sheet.Columns; ++col) {
            const PagePoint at = cellAt(col, row);
            composer.place(card, at.X, at.Y);
        }
}

}  // namespace

bool PrintTwoSidedCardSheet(const PrintableSides& card, const DuplexPrint& duplex,
                            const SheetLayout& sheet, const PrinterOffset& offset, Printer& printer,
                            Prompter& prompter, const PictureFinder& pictures,
                            const std::function<void()>& processEvents, PictureReports* reports) {
    // A request for both sides of a card without a back is reduced to the front. A request for the
    // back alone leaves neither flag set and ends with the notice below.
    const bool front = duplex.sides != PrintedSides::Back;
    const bool back = duplex.sides != PrintedSides::Front && card.hasBack;
    if (!front && !back) {
        prompter.notify(QStringLiteral("この名刺には裏面がありません。"));
        return false;
    }
    const auto frontCell = [&](int col, int row) {
        return PagePoint{CellOriginX(sheet, col, offset), CellOriginY(sheet, row, offset)};
    };
    const auto backCell = [&](int col, int row) {
        return PrintedBackCell(sheet, col, row, offset, duplex);
    };
    // One loading finder serves both sides and, when the user turns the stack, both jobs, so a
    // picture used on front and back is not decoded again for the second.
    const PictureFinder once = pictures.loadingOnce();
    // Prints the pages of one document: the front, the back, or the front followed by the back.
    const auto printJob = [&](bool withFront, bool withBack) {
        printer.setPaperSize(sheet.PageWidth, sheet.PageHeight);
        // Scaled about the paper's corner, which lies at the offset on the printer's page.
        std::unique_ptr<PageComposer> composer =
            BeginComposedJob(printer, prompter, offset, offset.Px, offset.Py);
        if (!composer) return false;
        // Opens the next page of the job. If that fails, the composer's error is shown and the job
        // is closed here, so the callers below just return.
        const auto begin = [&] {
            if (composer->beginPage(sheet.PageWidth, sheet.PageHeight)) return true;
            prompter.notify(QStringLiteral("印刷できませんでした。\r") + composer->errorText());
            composer->finish();
            return false;
        };
        // The front page comes before the back page. In a two-sided job this order is what makes
        // the second page the reverse of the first.
        if (withFront) {
            if (!begin()) return false;
            composeSide(*composer, card.front, *card.frontLayout, sheet, prompter, once,
                        processEvents, reports, frontCell,
                        [&](DrawingSurface& page) { DrawCellDecorations(sheet, offset, page); });
        }
        if (withBack) {
            if (!begin()) return false;
            composeSide(*composer, card.back, *card.backLayout, sheet, prompter, once,
                        processEvents, reports, backCell, [&](DrawingSurface& page) {
                            DrawBackCellDecorations(sheet, offset, duplex, page);
                        });
        }
        return FinishComposedJob(*composer, prompter);
    };
    // A single side needs no duplex setting and no question: it is one job with one page.
    if (!(front && back)) return printJob(front, back);
    // The argument is true for turning on the short edge. A true result means that the printer
    // turns the paper itself, so both pages can go into the same document.
    if (printer.printBothSides(duplex.edge == DuplexEdge::Short)) return printJob(true, true);
    // The printer prints one side: the user turns the printed stack over and feeds it again.
    if (!printJob(true, false)) return false;
    // Any answer other than yes returns false although the fronts are already printed, so false
    // does not mean that no paper came out.
    if (prompter.ask(TurnTheStackMessage(duplex.edge), QStringLiteral("両面印刷"),
                     Prompter::Answer::Yes) != Prompter::Answer::Yes)
        return false;
    return printJob(false, true);
}

void DrawDuplexCalibrationPage(const QList<CalibrationMark>& marks, bool front,
                               DrawingSurface& page) {
    const std::uint32_t color = page.textColor();
    page.setLineStyle(DrawingSurface::LineStyle::Solid);
    for (const CalibrationMark& mark : marks) {
        page.drawLine(mark.From.X, mark.From.Y, mark.To.X, mark.To.Y, color);
        // The figure stands clear of its line: ending at LabelAt above an upright line, ending
        // at it and centred on it beside a level one.
        const double w = page.textWidth(mark.Label), h = page.textHeight(mark.Label);
        if (mark.Along == CalibrationMark::Scale::Across)
            page.drawText(mark.LabelAt.X - w / 2, mark.LabelAt.Y - h, mark.Label);
        else
            page.drawText(mark.LabelAt.X - w, mark.LabelAt.Y - h / 2, mark.Label);
    }
    // The back carries its marks and a title. The instructions stand on the front alone, so they
    // are not printed twice.
    if (!front) {
        page.drawText(10, 10, QStringLiteral("両面位置合わせシート（裏）"));
        return;
    }
    page.drawText(10, 10, QStringLiteral("両面位置合わせシート　ｆｏｒ タヴリン"));
    const QString usage = QStringLiteral("※使用法");
    // The instructions start three quarters down the A4 page, at 222.75 mm, and continue by the
    // measured line height.
    const double top = 297 * 0.75;
    const double line = page.textHeight(usage);
    page.drawText(10, top, usage);
    page.drawText(10, top + line,
                  QStringLiteral("　用紙を光にかざし、横に並んだ線と縦に並んだ線のそれぞれで、"
                                 "表と裏の線が重なる目盛りを読んでください。"));
    page.drawText(10, top + 2 * line,
                  QStringLiteral("　横の目盛りをＤｘ、縦の目盛りをＤｙとして裏面のずれに入力して"
                                 "ください（単位ｍｍ）。"));
}

bool PrintDuplexCalibrationSheet(DuplexEdge edge, const PrinterOffset& scale, Printer& printer,
                                 Prompter& prompter) {
    constexpr double kWidth = 210, kHeight = 297;
    // The marks of both sides are computed together for one edge, so that the figures on front and
    // back belong to the same way of turning. Both passes below draw from this result.
    const DuplexCalibrationSheet marks = DuplexCalibrationMarks(kWidth, kHeight, edge);
    const auto printJob = [&](bool withFront, bool withBack) {
        printer.setPaperSize(static_cast<int>(kWidth), static_cast<int>(kHeight));
        // Measured from the printer's own origin, as the calibration sheet: scaled about it.
        std::unique_ptr<PageComposer> composer = BeginComposedJob(printer, prompter, scale, 0, 0);
        if (!composer) return false;
        // Visits the front first and then the back, skipping the side that was not asked for, so
        // the same code makes a job of two pages or of one.
        for (const bool front : {true, false}) {
            if (front ? !withFront : !withBack) continue;
            // A page that cannot be opened ends the whole job: the error is shown and the composer
            // finished before returning, even if the front page was already drawn.
            if (!composer->beginPage(kWidth, kHeight)) {
                prompter.notify(QStringLiteral("印刷できませんでした。\r") + composer->errorText());
                composer->finish();
                return false;
            }
            composer->drawOnPage([&](DrawingSurface& page, double, double) {
                DrawDuplexCalibrationPage(front ? marks.Front : marks.Back, front, page);
            });
        }
        return FinishComposedJob(*composer, prompter);
    };
    // The same choice as for cards: one job if the printer turns the paper, otherwise two with the
    // question in between. The calibration thus goes through the same way of turning as the cards
    // it is meant for.
    if (printer.printBothSides(edge == DuplexEdge::Short)) return printJob(true, true);
    if (!printJob(true, false)) return false;
    if (prompter.ask(TurnTheStackMessage(edge), QStringLiteral("両面印刷"),
                     Prompter::Answer::Yes) != Prompter::Answer::Yes)
        return false;
    return printJob(false, true);
}
