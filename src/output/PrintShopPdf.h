#pragma once

#include "output/CardPainter.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <vector>

class PictureFinder;
class Prompter;
struct CardDocument;
struct CharLayout;
struct MergeData;

// A card as a print shop takes it (入稿用PDF): one page per card, the page the finished card (the
// trim) with 3 mm of bleed on every side, or with Japanese trim marks (日本式トンボ) around the
// bleed, the page grown to hold them. Every page carries a TrimBox (the card) and a BleedBox
// (trim plus bleed) in exact millimetres.
//
// The file is PDF/X-1a:2001 in CMYK: every colour is DeviceCMYK, black text, lines and marks pure
// K (0 0 0 1 k), every other colour and every picture converted through a CMYK profile, fonts
// embedded as subsets, with an output intent that names the profile.
struct PrintShopPage {
    // The finished card, in mm.
    double trimWidth = 91;
    double trimHeight = 55;
    bool marks = false;

    static constexpr double kBleed = 3;
    // How far a trim mark reaches beyond the bleed, and the blank beyond it to the page edge.
    static constexpr double kMarkLength = 10;
    static constexpr double kMarkClearance = 2;
    // Text and every other ink keeps this far inside the trim.
    static constexpr double kSafeMargin = 3;

    // From the page's edge to the trim, in mm, on every side.
    double trimInset() const { return kBleed + (marks ? kMarkLength + kMarkClearance : 0); }
    double pageWidth() const { return trimWidth + 2 * trimInset(); }
    double pageHeight() const { return trimHeight + 2 * trimInset(); }
};

// The Japanese trim marks for a trim at (x, y), w x h mm, on a surface in mm, in pure black
// lines: at each corner the trim's two edges carried outwards from the bleed (the inner line) and
// the bleed's corner (the outer line), each kMarkLength long; at the middle of each side a cross
// beyond the bleed, its long arm on the side's centre line. Nothing of them lies inside the bleed.
void DrawJapaneseTrimMarks(DrawingSurface& surface, double x, double y, double w, double h);

// An item whose ink comes closer to the trim than kSafeMargin: its slot, its box in mm on the
// card, and the shortest distance in mm from the box to the trim (negative: beyond it).
struct ItemNearTrim {
    int slot = 0;
    QRectF box;
    double distance = 0;
};
// Every item of `doc` (laid out in `layout`) whose box reaches within kSafeMargin of the edge of
// a card of trimWidth x trimHeight mm, in slot order. Backgrounds are meant to run to the edge
// and are left out.
std::vector<ItemNearTrim> FindItemsNearTrim(const CardDocument& doc, const CharLayout& layout,
                                            const PictureFinder& pictures, double trimWidth,
                                            double trimHeight);
// "item N: "opening" comes within D mm of the trim" (or "reaches D mm beyond the trim"), for
// standard error.
QString ItemNearTrimDescription(const CardDocument& doc, const ItemNearTrim& item);
// The same for the window's list: "項目N「…」 仕上がり線まで D mm" (or "… から D mm はみ出し").
QString ItemNearTrimCaption(const CardDocument& doc, const ItemNearTrim& item);

// Writes a print-shop PDF of `pages` pages to `path`. `drawCard(page, surface, job)` draws the
// card of page `page` (from 0) with a CardPainter made on `surface` using the job given, which
// places the card on its page; it may be called more than once for a page, each time on another
// surface (a card with see-through pictures is drawn in two layers); it returns false to stop
// (then nothing is written). The target is
// replaced only when the whole file was made. False with `error` set to a message for the user
// when the file could not be made.
bool WritePrintShopPdf(const QString& path, const PrintShopPage& page, int pages,
                       const std::function<bool(int page, DrawingSurface& surface,
                                                const CardPainter::Job& job)>& drawCard,
                       QString& error);

// The card of `doc` alone as a print-shop PDF: its front, and its back on a second page when it
// has one, whichever side is shown. Pictures are found where `pictures`
// looks, messages about them go to `prompter`.
bool WritePrintShopCard(const QString& path, const PrintShopPage& page, const CardDocument& doc,
                        const CharLayout& layout, Prompter& prompter, const PictureFinder& pictures,
                        QString& error);

// The card filled with rows firstRow ... lastRow of `data` (from 0), one page per row, in the
// order of the rows, each front followed by its back when the card has one; a serial number
// counts the rows from the first. `measuring` lays out the
// merged lines, as the preview does. When `nearTrim` is given, it is called for every row with
// the items of its filled card that come closer than kSafeMargin to the trim.
bool WritePrintShopMerge(
    const QString& path, const PrintShopPage& page, const CardDocument& doc,
    const CharLayout& layout, const MergeData& data, int firstRow, int lastRow, Prompter& prompter,
    const PictureFinder& pictures, DrawingSurface& measuring, QString& error,
    const std::function<void(int row, const CardDocument& filled,
                             const std::vector<ItemNearTrim>& items)>& nearTrim = {});

// The CMYK profile the colours are converted through and the output intent names, and what the
// intent calls it.
QString PrintShopProfilePath();
QString PrintShopProfileDescription();
