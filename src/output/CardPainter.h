#pragma once

#include "document/CharLayout.h"
#include "drawing/DrawingSurface.h"
#include "output/PictureReports.h"
#include "pictures/PictureFinder.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class DrawingSurface;
class Prompter;
class StatusText;
struct CardDocument;
struct CardItem;

// Draws the card's items on a surface, in one of the three orders the program uses. Characters
// stand where CharLayout put them; nothing is measured while drawing. Pictures are loaded from
// their files at every drawing, found where `pictures` looks for them.
class CardPainter {
public:
    enum class Order {
        // The main window's preview: placed pictures and backgrounds in one pass in slot order
        // (a background after a picture covers it), then text; an item of another kind adds an
        // "attribute error!" line to the status area.
        Preview,
        // The item editor's canvas: backgrounds, then placed pictures, then text, with the
        // working item standing in its slot and drawn from layout row 0.
        EditorCanvas,
        // QR codes are drawn in the pass of the placed pictures, vertical lines in the pass of
        // the text, in every order.
        // One cell of a printed sheet: backgrounds, placed pictures, text, shifted to the cell
        // origin; every font name is tried on the printer, with the default as a fallback.
        PrintedCell,
    };

    struct Job {
        Order order = Order::Preview;
        // The card's top-left corner on the surface, in mm (a printed cell's origin).
        double originX = 0;
        double originY = 0;
        // The card's size in mm: what a background picture fills.
        double cardWidth = 0;
        double cardHeight = 0;
        // EditorCanvas: the slot that `workItem` stands in for: an item of the card, or the slot
        // after the last for a new item, which is drawn after the others.
        int workSlot = 0;
        const CardItem* workItem = nullptr;
        // EditorCanvas: a picture of `workItem` that cannot be loaded is framed but neither
        // reported nor remembered as reported (its path is still being typed).
        bool quietWorkPicture = false;
        // EditorCanvas: lays out the working item into row 0 just before its text is drawn (the
        // item editor does it there, so that its messages come after those of the pictures).
        std::function<void()> layoutWorkItem;
        // PrintedCell: the card is portrait and the cell landscape. The card is drawn upright in
        // its own frame from (originX, originY), cardWidth x cardHeight mm, and turned into the
        // cell of cardHeight x cardWidth mm at the same corner (PortraitCellTurn); the clip is
        // that cell.
        bool turnedIntoCell = false;
        // PrintedCell: mm of the card's surroundings on every side that the clip lets through
        // and a background picture covers, mirrored across the card's edges (a print-shop
        // page's bleed); 0 on a sheet.
        double bleed = 0;
        // PrintedCell: the font used where the printer refuses an item's font.
        QString defaultFontName;
        // PrintedCell: lets the windows handle pending events, before every slot examined
        // and twice in every text item.
        std::function<void()> processEvents;
        // Preview: where "attribute error!" lines go; none, none are written.
        StatusText* status = nullptr;
        // The files already reported as unloadable: the run's, for the preview and the editor;
        // none, the painter's own, which lasts as long as the painter (one print).
        PictureReports* pictureReports = nullptr;
        // PrintedCell: only the slots marked here (by slot number) are drawn, in their places
        // in the order; every slot when none (a layer of a merged card: its static or its
        // merged items).
        const std::vector<bool>* drawnSlots = nullptr;
    };

    CardPainter(const CardDocument& doc, const CharLayout& layout, DrawingSurface& surface,
                Prompter& prompter, PictureFinder pictures);

    // Draws slots 1 ... ItemCount as `job` says. A picture that cannot be loaded is reported
    // with its slot number and its file the first time its file fails (see Job::pictureReports)
    // and skipped; on the screen (the preview, the editor's canvas) its place is shown as an
    // empty frame, every time. A printed cell is clipped to the card: nothing of it reaches a
    // neighbouring cell. A painter that paints several cells (a sheet) makes each text line
    // ready once and draws it in every cell.
    void paint(const Job& job);

    // The side in mm of the frame that stands for a picture of unknown size that cannot be
    // loaded (one to be drawn at its natural size).
    static constexpr double kUnloadableFrameSide = 10;
    // The colour of that frame, 0x00BBGGRR.
    static constexpr std::uint32_t kUnloadableFrameColor = 0x808080;

private:
    const CardItem& itemAt(const Job& job, int slot) const;
    void DrawBackgroundItem(const Job& job, int slot, const CardItem& item);
    void DrawPictureItem(const Job& job, int slot, const CardItem& item);
    void DrawBarcode(const Job& job, const CardItem& item);
    void DrawTextItem(const Job& job, int slot, const CardItem& item);
    // Reports that slot `slot`'s picture `stored` cannot be loaded, unless its file was
    // reported before, and frames its place `x`, `y`, `w`, `h` mm on the screen.
    void unloadablePicture(const Job& job, int slot, const QString& stored, double x, double y,
                           double w, double h);
    void pendingEvents(const Job& job);
    DrawingSurface::PreparedCharacters& preparedLine(int row, const QString& text);

    const CardDocument& m_doc;
    const CharLayout& m_layout;
    DrawingSurface& m_surface;
    Prompter& m_prompter;
    PictureFinder m_pictures;
    PictureReports m_ownReports;
    // By layout row: the text a line was made from, and the line.
    struct PreparedText {
        QString text;
        std::unique_ptr<DrawingSurface::PreparedCharacters> line;
    };
    std::array<PreparedText, CharLayout::kRows> m_prepared;
};
