#include "output/Preview.h"

#include "document/CardDocument.h"
#include "document/ItemKind.h"
#include "drawing/DrawingSurface.h"
#include "output/CardPainter.h"
#include "output/CardSize.h"
#include "output/SheetLayout.h"
#include "output/StatusText.h"
#include "pictures/PictureFinder.h"

#include <algorithm>
#include <cmath>

void RedrawPreview(const CardDocument& doc, const CharLayout& layout, const SheetLayout& sheet,
                   DrawingSurface& preview, Prompter& prompter, StatusText& status,
                   const PictureFinder& pictures, PictureReports& reports) {
    preview.clear();
    // A portrait card stands upright.
    const CardSize card = CardSizeOf(doc, sheet);
    preview.resize(card.Width * kPreviewTwipsPerMillimetre,
                   card.Height * kPreviewTwipsPerMillimetre);
    preview.setLineMode(DrawingSurface::LineMode::MaskPen);
    if (doc.ItemCount == 0) return;
    CardPainter::Job job;
    job.order = CardPainter::Order::Preview;
    job.cardWidth = card.Width;
    job.cardHeight = card.Height;
    job.status = &status;
    job.pictureReports = &reports;
    CardPainter(doc, layout, preview, prompter, pictures).paint(job);
}

void ShowStatus(const CardDocument& doc, StatusText& status) {
    const int e = std::clamp<int>(doc.EditPointer, 0, CardDocument::kLastSlot);
    const CardItem& item = doc.ItemTable[static_cast<std::size_t>(e)];
    status.clear();
    // A card with a back says which side is shown and edited.
    if (doc.HasBack() || doc.ShowingBack)
        status.print(doc.ShowingBack ? QStringLiteral("裏 ") : QStringLiteral("表 "));
    status.print(QStringLiteral("ep=") + Cell::integer(static_cast<std::int16_t>(e)).statusText() +
                 QStringLiteral(" x=") + item.X.statusText() + QStringLiteral("  y=") +
                 item.Y.statusText());
    // Pictures and QR codes end the first line and show their Text under their kind's caption;
    // an item of an unknown kind leaves the line open for what the redraw writes next.
    const ItemKind* kind = FindItemKind(item);
    const bool picture = kind && !item.isLineOfText();
    if (item.isLineOfText()) {
        status.print(QStringLiteral(" Font:") + item.FontName + QStringLiteral("(") +
                     item.FontSize.statusText() + QStringLiteral(")"));
        status.endLine();
    } else if (picture) {
        status.endLine();
    }

    const StatusText::Font own = status.font;
    if (item.isLineOfText()) {
        StatusText::Font f;
        f.name = item.FontName;
        f.size = item.FontSize.value();
        f.bold = item.FontBold.isTrue();
        f.italic = item.FontItalic.isTrue();
        f.underline = item.FontUnderline.isTrue();
        f.strikethru = item.FontStrikethru.isTrue();
        f.color = item.Color.colorValue();
        status.font = f;
        // A vertical line says so where a line says 文字:.
        status.printLine((item.isVertical() ? kind->statusCaption : QStringLiteral("文字:")) +
                         item.Text);
    } else if (picture) {
        status.printLine(kind->statusCaption + item.Text);
    }
    status.font = own;
}
