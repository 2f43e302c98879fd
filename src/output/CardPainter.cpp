#include "output/CardPainter.h"

#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/ItemKind.h"
#include "drawing/DrawingSurface.h"
#include "output/BarcodeDrawing.h"
#include "output/CardSize.h"
#include "output/ColumnDrawing.h"
#include "output/QRCodeDrawing.h"
#include "output/StatusText.h"
#include "pictures/Picture.h"
#include "ports/Prompter.h"

#include <algorithm>
#include <cmath>
#include <utility>

CardPainter::CardPainter(const CardDocument& doc, const CharLayout& layout, DrawingSurface& surface,
                         Prompter& prompter, PictureFinder pictures)
    : m_doc(doc),
      m_layout(layout),
      m_surface(surface),
      m_prompter(prompter),
      m_pictures(std::move(pictures)) {}

const CardItem& CardPainter::itemAt(const Job& job, int slot) const {
    if (job.order == Order::EditorCanvas && job.workItem && slot == job.workSlot)
        return *job.workItem;
    return m_doc.ItemTable[static_cast<std::size_t>(slot)];
}

void CardPainter::pendingEvents(const Job& job) {
    if (job.processEvents) job.processEvents();
}

void CardPainter::paint(const Job& job) {
    int count = std::clamp<int>(m_doc.ItemCount, 0, CardDocument::kLastSlot);
    if (job.order == Order::EditorCanvas && job.workItem)
        count = std::clamp<int>(std::max(count, job.workSlot), 0, CardDocument::kLastSlot);
    const bool printing = job.order == Order::PrintedCell;

    // The kinds each pass draws. The preview draws both kinds of picture in one pass, so a
    // background listed after a placed picture covers it there; the editor and the printer
    // keep every background beneath the placed pictures.
    struct Pass {
        bool pictures;
        bool backgrounds;
        bool text;
    };
    static constexpr Pass kPreview[] = {{true, true, false}, {false, false, true}};
    static constexpr Pass kLayered[] = {
        {false, true, false}, {true, false, false}, {false, false, true}};
    const Pass* begin = job.order == Order::Preview ? std::begin(kPreview) : std::begin(kLayered);
    const Pass* end = job.order == Order::Preview ? std::end(kPreview) : std::end(kLayered);

    const QTransform placed = m_surface.placement();
    if (printing && job.turnedIntoCell)
        m_surface.setPlacement(PortraitCellTurn(job.originX, job.originY, job.cardWidth) * placed);
    // A line too long for the card (a merged name printed anyway) would run on across the
    // neighbouring card.
    if (printing)
        m_surface.clipTo(job.originX - job.bleed, job.originY - job.bleed,
                         job.originX + job.cardWidth + job.bleed,
                         job.originY + job.cardHeight + job.bleed);
    for (const Pass* pass = begin; pass != end; ++pass) {
        for (int slot = 1; slot <= count; ++slot) {
            if (job.drawnSlots && (static_cast<std::size_t>(slot) >= job.drawnSlots->size() ||
                                   !(*job.drawnSlots)[static_cast<std::size_t>(slot)]))
                continue;
            if (printing) pendingEvents(job);
            const CardItem& item = itemAt(job, slot);
            if (pass->backgrounds && item.isBackground()) DrawBackgroundItem(job, slot, item);
            if (pass->pictures && item.isPicture()) DrawPictureItem(job, slot, item);
            if (pass->pictures && item.isQRCode())
                DrawQRCodeItem(m_surface, job.originX + item.X.value(),
                               job.originY + item.Y.value(), item);
            if (pass->pictures && item.isBarcode()) DrawBarcode(job, item);
            if (pass->text && item.isLineOfText()) {
                if (job.order == Order::EditorCanvas && job.layoutWorkItem && slot == job.workSlot)
                    job.layoutWorkItem();
                DrawTextItem(job, slot, item);
            }
        }
    }

    if (printing) m_surface.unclip();
    if (printing && job.turnedIntoCell) m_surface.setPlacement(placed);

    if (job.order == Order::Preview && job.status) {
        for (int slot = 1; slot <= count; ++slot) {
            const CardItem& item = itemAt(job, slot);
            if (!FindItemKind(item)) job.status->printLine(QStringLiteral("attribute error!"));
        }
    }
}

// Only what the layout row holds: the rest of a longer text has no place to stand.
DrawingSurface::PreparedCharacters& CardPainter::preparedLine(int row, const QString& text) {
    PreparedText& kept = m_prepared[static_cast<std::size_t>(row)];
    if (!kept.line || kept.text != text) {
        std::array<char32_t, CharLayout::kColumns - 2> chars;
        const qsizetype n = TextCodePoints(text, chars);
        kept.text = text;
        kept.line = m_surface.prepareCharacters(
            std::span<const char32_t>(chars.data(), static_cast<std::size_t>(n)));
    }
    return *kept.line;
}

void CardPainter::unloadablePicture(const Job& job, int slot, const QString& stored, double x,
                                    double y, double w, double h) {
    PictureReports& reports = job.pictureReports ? *job.pictureReports : m_ownReports;
    const QString file = m_pictures.locate(stored);
    const bool quiet = job.order == Order::EditorCanvas && job.quietWorkPicture && job.workItem &&
                       slot == job.workSlot;
    if (!quiet && reports.firstReport(file))
        m_prompter.notify(QStringLiteral("画像ファイルが不正です。(") + QString::number(slot) +
                          QStringLiteral(")\rスキップします。\r") + file);
    // On paper nothing stands where the picture would; on the screen its place stays visible.
    if (job.order == Order::PrintedCell) return;
    const DrawingSurface::LineMode mode = m_surface.lineMode();
    const DrawingSurface::LineStyle style = m_surface.lineStyle();
    m_surface.setLineMode(DrawingSurface::LineMode::Copy);
    m_surface.setLineStyle(DrawingSurface::LineStyle::Solid);
    m_surface.drawRect(x, y, x + w, y + h, kUnloadableFrameColor);
    m_surface.setLineMode(mode);
    m_surface.setLineStyle(style);
}

// A barcode whose text cannot be carried leaves nothing on paper; on the screen its box is
// framed, so that it can be found and edited.
void CardPainter::DrawBarcode(const Job& job, const CardItem& item) {
    const double x = job.originX + item.X.value();
    const double y = job.originY + item.Y.value();
    if (DrawBarcodeItem(m_surface, x, y, item) || job.order == Order::PrintedCell) return;
    const QSizeF box = BarcodeBoxSize(item);
    const DrawingSurface::LineMode mode = m_surface.lineMode();
    const DrawingSurface::LineStyle style = m_surface.lineStyle();
    m_surface.setLineMode(DrawingSurface::LineMode::Copy);
    m_surface.setLineStyle(DrawingSurface::LineStyle::Solid);
    m_surface.drawRect(x, y, x + box.width(), y + box.height(), kUnloadableFrameColor);
    m_surface.setLineMode(mode);
    m_surface.setLineStyle(style);
}

// The whole card from its corner; the item's X, Y, Width and Height play no part.
void CardPainter::DrawBackgroundItem(const Job& job, int slot, const CardItem& item) {
    const Picture picture = m_pictures.load(item.Text);
    if (picture.isNull())
        return unloadablePicture(job, slot, item.Text, job.originX, job.originY, job.cardWidth,
                                 job.cardHeight);
    const double x = job.originX;
    const double y = job.originY;
    const double w = job.cardWidth;
    const double h = job.cardHeight;
    m_surface.drawPicture(picture, x, y, w, h);
    if (job.bleed <= 0) return;
    // The bleed is filled with the picture mirrored across each edge and corner, so that the
    // card itself shows exactly what it shows on a sheet and the picture runs on seamlessly to
    // where the cut may fall; the clip keeps only the bleed's strip of each copy.
    for (const int across : {-1, 0, 1}) {
        for (const int down : {-1, 0, 1}) {
            if (across == 0 && down == 0) continue;
            const double cx = across < 0 ? x : across > 0 ? x + 2 * w : x;
            const double cy = down < 0 ? y : down > 0 ? y + 2 * h : y;
            m_surface.drawPicture(picture, cx, cy, across == 0 ? w : -w, down == 0 ? h : -h);
        }
    }
}

// At (X, Y), natural size when Width or Height is 0, else stretched (mirrored on an axis whose
// extent is negative).
void CardPainter::DrawPictureItem(const Job& job, int slot, const CardItem& item) {
    const Picture picture = m_pictures.load(item.Text);
    const double x = job.originX + item.X.value();
    const double y = job.originY + item.Y.value();
    const double w = item.Width().value();
    const double h = item.Height.value();
    if (picture.isNull()) {
        const bool natural = w == 0 || h == 0;
        return unloadablePicture(job, slot, item.Text, x, y, natural ? kUnloadableFrameSide : w,
                                 natural ? kUnloadableFrameSide : h);
    }
    if (w == 0 || h == 0)
        m_surface.drawPicture(picture, x, y);
    else
        m_surface.drawPicture(picture, x, y, w, h);
}

// Every character by itself at X + its CharOffset; underline and strike-through as lines over
// the whole run (the Spacing after the last character included), lengthened by the italic
// overhang when the item is italic.
void CardPainter::DrawTextItem(const Job& job, int slot, const CardItem& item) {
    const bool printing = job.order == Order::PrintedCell;
    const int row =
        job.order == Order::EditorCanvas && slot == job.workSlot && job.workItem ? 0 : slot;
    const std::uint32_t color = item.Color.colorValue();

    if (printing) {
        if (!m_surface.setFontName(item.FontName)) {
            m_prompter.notify(QStringLiteral("このフォント(") + item.FontName +
                              QStringLiteral(")では印字できません。(") + QString::number(slot) +
                              QStringLiteral(")\rデフォルトフォント(") + job.defaultFontName +
                              QStringLiteral(")で印字します。"));
            m_surface.setFontName(job.defaultFontName);  // refused too: the current font stays
        }
        pendingEvents(job);
        // The printer gets one blank at the page origin before the item's size and style.
        m_surface.drawText(0, 0, QStringLiteral(" "));
        m_surface.setFontUnderline(false);
        m_surface.setFontStrikethru(false);
        m_surface.setFontSize(item.FontSize.value());
        m_surface.setFontBold(item.FontBold.isTrue());
        m_surface.setFontItalic(item.FontItalic.isTrue());
        m_surface.setTextColor(color);
        pendingEvents(job);
    } else {
        // The layout has already replaced names the screen refuses; nothing is tested here.
        m_surface.setFontName(item.FontName);
        m_surface.setFontBold(item.FontBold.isTrue());
        m_surface.setFontItalic(item.FontItalic.isTrue());
        m_surface.setFontUnderline(false);
        m_surface.setFontStrikethru(false);
        m_surface.setFontSize(item.FontSize.value());
        m_surface.setTextColor(color);
    }

    if (item.isVertical()) {
        DrawColumnItem(m_surface, job.originX + item.X.value(), job.originY + item.Y.value(), item,
                       m_layout, row);
        return;
    }
    const CharLayout::Row& offset = m_layout.CharOffset[static_cast<std::size_t>(row)];
    const CharLayout::Row& height = m_layout.CharHeight[static_cast<std::size_t>(row)];
    // Only what the layout row holds: the rest of a longer text has no place to stand.
    DrawingSurface::PreparedCharacters& line = preparedLine(row, item.Text);
    const int n = static_cast<int>(line.characters().size());
    const double x = job.originX + item.X.value();
    const double y = job.originY + item.Y.value();
    {
        // Each glyph as narrow as the layout measured it.
        const FontStretchScope stretch(m_surface, item.widthRatio());
        m_surface.drawPrepared(
            x, y, line, std::span<const double>(offset.data() + 1, static_cast<std::size_t>(n)));
    }

    // An empty text has no run length in its row: it gets no lines.
    if (n == 0) return;
    double length = offset[static_cast<std::size_t>(n + 1)];
    if (item.FontItalic.isTrue()) length += offset[0];
    const double lineHeight = height[static_cast<std::size_t>(n + 1)];
    if (item.FontUnderline.isTrue())
        m_surface.drawLine(x, y + lineHeight, x + length, y + lineHeight, color);
    if (item.FontStrikethru.isTrue())
        m_surface.drawLine(x, y + 0.5 * lineHeight, x + length, y + 0.5 * lineHeight, color);
}
