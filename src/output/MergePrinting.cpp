#include "output/MergePrinting.h"

#include "document/CardDocument.h"
#include "document/MergeData.h"
#include "document/MergeFields.h"
#include "document/MessageValue.h"
#include "document/SerialNumber.h"
#include "drawing/DrawingSurface.h"
#include "output/CardPainter.h"
#include "output/CardSize.h"
#include "output/MergeCells.h"
#include "output/MergedCard.h"
#include "output/PageComposer.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "output/TwoSidedPrinting.h"
#include "ports/Printer.h"
#include "ports/Prompter.h"

#include <algorithm>
#include <memory>
#include <optional>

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
    // A barcode that carries a serial number may be wrong for some cards of a row and right for
    // others (a JAN code's check digit): each card of such a row is tried.
    const bool numberedBarcode =
        card.numbered() &&
        std::any_of(
            doc.ItemTable.begin() + 1,
            doc.ItemTable.begin() + 1 + std::clamp<int>(doc.ItemCount, 0, CardDocument::kLastSlot),
            [](const CardItem& item) {
                if (!item.isBarcode()) return false;
                const QStringList names = MergeFieldNames(item.Text);
                return std::any_of(names.begin(), names.end(), [](const QString& name) {
                    return SerialNumber::parse(name).has_value();
                });
            });
    for (int row = run.firstRow; row <= run.lastRow; ++row) {
        const std::size_t before = found.size();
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
        if (!numberedBarcode) continue;
        // The row's other cards, each barcode listed once for the first card it fails on.
        const auto listed = [&](int slot) {
            return std::any_of(found.begin() + static_cast<std::ptrdiff_t>(before), found.end(),
                               [&](const StickingOutLine& l) { return l.slot == slot; });
        };
        const qint64 last = cells.lastCardOf(row);
        for (qint64 c = cells.firstCardOf(row); c < last; ++c) {
            card.fill(row, c);
            for (const MergedCard::Line& line : card.mergedLines()) {
                if (line.barcodeFault.isEmpty() || listed(line.slot)) continue;
                found.push_back(
                    {row, line.slot, line.rightEdge, line.tooLong, line.vertical, line.bottomEdge,
                     card.document().ItemTable[static_cast<std::size_t>(line.slot)].Text,
                     line.excessBytes, line.barcodeFault});
            }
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

namespace {

// The card's slots in the order a printed cell draws them (backgrounds, placed pictures, QR
// codes and barcodes, text), cut into runs of static items (drawn once for the whole document) and
// of merged items (drawn for each cell), and QR codes apart from the rest: the runs follow each
// other as the items do, so every cell shows its items stacked as one painting of it would.
struct MergeLayer {
    bool merged = false;
    bool codes = false;       // QR codes only, which a PDF holds as images beside Qt's drawing
    std::vector<bool> drawn;  // by slot number
};

std::vector<MergeLayer> MergeLayers(const MergedCard& card) {
    const CardDocument& doc = card.document();
    const int count = std::clamp<int>(doc.ItemCount, 0, CardDocument::kLastSlot);
    std::vector<MergeLayer> layers;
    const auto add = [&](int slot) {
        const bool merged = card.isMerged(slot);
        const bool code = doc.ItemTable[static_cast<std::size_t>(slot)].isQRCode();
        if (layers.empty() || layers.back().merged != merged || layers.back().codes != code)
            layers.push_back(
                {merged, code, std::vector<bool>(static_cast<std::size_t>(count) + 1)});
        layers.back().drawn[static_cast<std::size_t>(slot)] = true;
    };
    for (int pass = 0; pass < 3; ++pass) {
        for (int slot = 1; slot <= count; ++slot) {
            const CardItem& item = doc.ItemTable[static_cast<std::size_t>(slot)];
            const bool drawn = pass == 0   ? item.isBackground()
                               : pass == 1 ? item.isPicture() || item.isQRCode() || item.isBarcode()
                                           : item.isLineOfText();
            if (drawn) add(slot);
        }
    }
    return layers;
}

}  // namespace

namespace {

// One side of the merged sheets on a composer: the card filled for each cell, its painters and
// its drawings.
struct MergeSide {
    MergeSide(const CardDocument& doc, const CharLayout& layout, const MergeData& data,
              const MergeRun& run, const SheetLayout& sheet, DrawingSurface& measuring,
              PageComposer& composer, Prompter& prompter, const PictureFinder& once,
              const std::function<void()>& processEvents, PictureReports* reports)
        : card(std::make_unique<MergedCard>(doc, layout, data, measuring)) {
        card->condenseToFit(CardSizeOf(doc, sheet).Width, run.condenseMinimum);
        // Two painters over one picture cache: each picture file is decoded once for the whole
        // document. The card painter draws the static layers once, as drawings placed in every
        // cell; the page painter draws the merged layers of every cell straight on their page.
        cardPainter = std::make_unique<CardPainter>(card->document(), card->layout(),
                                                    composer.cardSurface(), prompter, once);
        pagePainter = std::make_unique<CardPainter>(card->document(), card->layout(),
                                                    composer.pageSurface(), prompter, once);
        job = PrintedCellJob(doc, sheet, processEvents);
        job.pictureReports = reports;
        // On a printer's pages every cell is the whole card drawn at once, as card printing
        // draws it; a PDF document shares the static layers.
        if (composer.sharesDrawings())
            layers = MergeLayers(*card);
        else
            layers.push_back({true, false, {}});
        staticDrawings.assign(layers.size(), -1);
        // A whole sheet for one row shows one card in every cell, unless serial numbers make
        // each cell a card of its own.
        onePerPage = run.perPerson == MergeRun::PerPerson::Sheet && !card->numbered();
    }

    std::unique_ptr<MergedCard> card;
    std::unique_ptr<CardPainter> cardPainter;
    std::unique_ptr<CardPainter> pagePainter;
    CardPainter::Job job;
    std::vector<MergeLayer> layers;
    std::vector<int> staticDrawings;
    bool onePerPage = false;

    // The cells of page `p` of `where`, each at `cellAt` (its column and row on the sheet).
    void compose(PageComposer& composer, const MergeCells& where, int p, const SheetLayout& sheet,
                 const std::function<PagePoint(int col, int row)>& cellAt) {
        const int cells = cellsOf(sheet);
        const int columns = std::max<int>(1, sheet.Columns);
        // Layer by layer over every cell: the cells do not overlap (each is clipped to its
        // card), so each shows its items stacked as they are in one painting of the card.
        for (std::size_t k = 0; k < layers.size(); ++k) {
            CardPainter::Job part = job;
            if (!layers[k].drawn.empty()) part.drawnSlots = &layers[k].drawn;
            int pageDrawing = -1;
            for (int cell = 0; cell < cells; ++cell) {
                const MergeCells::Cell at = where.at(p, cell);
                if (at.row < 0) break;
                const PagePoint origin = cellAt(cell % columns, cell / columns);
                const double x = origin.X, y = origin.Y;
                // The card filled for the cell: a back-end may draw a drawing at each placement.
                if (layers[k].merged) card->fill(at.row, at.card);
                // A static layer is one drawing for the document; a whole sheet for one row
                // shows one card, whose merged layers are one drawing for the page.
                if (!layers[k].merged || onePerPage) {
                    int& drawing = layers[k].merged ? pageDrawing : staticDrawings[k];
                    if (drawing < 0) {
                        CardPainter* painter = cardPainter.get();
                        drawing = composer.addDrawing(
                            sheet.CellWidth, sheet.CellHeight,
                            [painter, part](DrawingSurface&, double cx, double cy) {
                                DrawPrintedCell(*painter, part, cx, cy);
                            });
                    }
                    composer.place(drawing, x, y);
                    continue;
                }
                composer.drawOnPage([&](DrawingSurface&, double, double) {
                    DrawPrintedCell(*pagePainter, part, x, y);
                });
            }
        }
    }
};

// The merged sheets of `front` and, with `back`, of the back behind them.
bool printMerged(const CardDocument& front, const CharLayout& frontLayout, const CardDocument* back,
                 const CharLayout* backLayout, const DuplexPrint& duplex, const MergeData& data,
                 const MergeRun& run, const SheetLayout& sheet, const PrinterOffset& offset,
                 Printer& printer, Prompter& prompter, const PictureFinder& pictures,
                 DrawingSurface& measuring, const std::function<void()>& processEvents,
                 PictureReports* reports) {
    const bool withFronts = duplex.sides != PrintedSides::Back;
    const bool withBacks = duplex.sides != PrintedSides::Front && back;
    if (!withFronts && !withBacks) {
        prompter.notify(QStringLiteral("この名刺には裏面がありません。"));
        return false;
    }
    const PictureFinder once = pictures.loadingOnce();
    const MergeCells where(run, sheet);
    const int pages = where.pageCount();
    const auto frontCell = [&](int col, int row) {
        return PagePoint{CellOriginX(sheet, col, offset), CellOriginY(sheet, row, offset)};
    };
    const auto backCell = [&](int col, int row) {
        return PrintedBackCell(sheet, col, row, offset, duplex);
    };
    // One document: every sheet's front page, its back page, or both one after the other.
    const auto printJob = [&](bool fronts, bool backs) {
        printer.setPaperSize(sheet.PageWidth, sheet.PageHeight);
        // As card printing makes its page: scaled about the paper's corner by the printer's
        // scale correction, only when there is one to make.
        std::unique_ptr<PageComposer> composer =
            BeginComposedJob(printer, prompter, offset, offset.Px, offset.Py);
        if (!composer) return false;
        std::optional<MergeSide> frontSide, backSide;
        if (fronts)
            frontSide.emplace(front, frontLayout, data, run, sheet, measuring, *composer, prompter,
                              once, processEvents, reports);
        if (backs)
            backSide.emplace(*back, *backLayout, data, run, sheet, measuring, *composer, prompter,
                             once, processEvents, reports);
        const auto begin = [&] {
            if (composer->beginPage(sheet.PageWidth, sheet.PageHeight)) return true;
            prompter.notify(QStringLiteral("印刷できませんでした。\r") + composer->errorText());
            composer->finish();
            return false;
        };
        int decorations = -1, backDecorations = -1;
        for (int p = 0; p < pages; ++p) {
            if (frontSide) {
                if (!begin()) return false;
                // The marks and frames are the same on every page: one drawing of the whole
                // page.
                if (HasCellDecorations(sheet)) {
                    if (decorations < 0)
                        decorations =
                            composer->addDrawing(sheet.PageWidth, sheet.PageHeight,
                                                 [&](DrawingSurface& page, double, double) {
                                                     DrawCellDecorations(sheet, offset, page);
                                                 });
                    composer->place(decorations, 0, 0);
                }
                frontSide->compose(*composer, where, p, sheet, frontCell);
            }
            if (backSide) {
                if (!begin()) return false;
                if (HasCellDecorations(sheet)) {
                    if (backDecorations < 0)
                        backDecorations = composer->addDrawing(
                            sheet.PageWidth, sheet.PageHeight,
                            [&](DrawingSurface& page, double, double) {
                                DrawBackCellDecorations(sheet, offset, duplex, page);
                            });
                    composer->place(backDecorations, 0, 0);
                }
                backSide->compose(*composer, where, p, sheet, backCell);
            }
        }
        return FinishComposedJob(*composer, prompter);
    };
    if (!(withFronts && withBacks)) return printJob(withFronts, withBacks);
    if (printer.printBothSides(duplex.edge == DuplexEdge::Short)) return printJob(true, true);
    // The printer prints one side: the user turns the printed stack over and feeds it again.
    if (!printJob(true, false)) return false;
    if (prompter.ask(TurnTheStackMessage(duplex.edge), QStringLiteral("両面印刷"),
                     Prompter::Answer::Yes) != Prompter::Answer::Yes)
        return false;
    return printJob(false, true);
}

}  // namespace

bool PrintMergedSheets(const CardDocument& doc, const CharLayout& layout, const MergeData& data,
                       const MergeRun& run, const SheetLayout& sheet, const PrinterOffset& offset,
                       Printer& printer, Prompter& prompter, const PictureFinder& pictures,
                       DrawingSurface& measuring, const std::function<void()>& processEvents,
                       PictureReports* reports) {
    return printMerged(doc, layout, nullptr, nullptr, DuplexPrint{}, data, run, sheet, offset,
                       printer, prompter, pictures, measuring, processEvents, reports);
}

bool PrintTwoSidedMergedSheets(const PrintableSides& card, const DuplexPrint& duplex,
                               const MergeData& data, const MergeRun& run, const SheetLayout& sheet,
                               const PrinterOffset& offset, Printer& printer, Prompter& prompter,
                               const PictureFinder& pictures, DrawingSurface& measuring,
                               const std::function<void()>& processEvents,
                               PictureReports* reports) {
    return printMerged(card.front, *card.frontLayout, card.hasBack ? &card.back : nullptr,
                       card.hasBack ? card.backLayout.get() : nullptr, duplex, data, run, sheet,
                       offset, printer, prompter, pictures, measuring, processEvents, reports);
}

std::vector<StickingOutLine> FindStickingOutLinesOfSides(const PrintableSides& card,
                                                         const DuplexPrint& duplex,
                                                         const MergeData& data, const MergeRun& run,
                                                         int cardWidth, int cardHeight,
                                                         DrawingSurface& measuring,
                                                         const SheetLayout* sheet) {
    std::vector<StickingOutLine> out;
    if (duplex.sides != PrintedSides::Back)
        out = FindStickingOutLines(card.front, *card.frontLayout, data, run, cardWidth, cardHeight,
                                   measuring, sheet);
    if (duplex.sides != PrintedSides::Front && card.hasBack) {
        const std::vector<StickingOutLine> back = FindStickingOutLines(
            card.back, *card.backLayout, data, run, cardWidth, cardHeight, measuring, sheet);
        out.insert(out.end(), back.begin(), back.end());
    }
    return out;
}
