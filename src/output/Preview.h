#pragma once

class DrawingSurface;
class PictureFinder;
class PictureReports;
class Prompter;
class StatusText;
struct CardDocument;
struct CharLayout;
struct SheetLayout;

// The preview's twips per millimetre: the card's outer size is CellWidth x 56.7 by
// CellHeight x 56.7 twips (not 1440 / 25.4), so a 92 x 55 mm card is 5216.4 x 3118.5 twips.
inline constexpr double kPreviewTwipsPerMillimetre = 56.7;

// Clears the preview, sizes it to the card (CardSizeOf: a portrait card upright) and draws every
// item: placed pictures and backgrounds in one pass in slot order, then the text, from the
// character layout. A picture that cannot be loaded is reported unless `reports` holds its file
// already, and shown as an empty frame; each item of an unknown kind adds an "attribute error!"
// line to `status`, after what it already shows. Lines are drawn in mask-pen mode. Pictures are
// found where `pictures` looks for them.
void RedrawPreview(const CardDocument& doc, const CharLayout& layout, const SheetLayout& sheet,
                   DrawingSurface& preview, Prompter& prompter, StatusText& status,
                   const PictureFinder& pictures, PictureReports& reports);

// Rewrites `status` for the item at EditPointer (slot 0 included): its number and position,
// the font of a text item, then a second line with the text in the item's own font and colour,
// or a picture's path in the area's own font. For an item of another kind the first line is
// left open, so that the preview's "attribute error!" continues it. The area's font is as it
// was afterwards. A card with a back, or whose back is shown, begins the first line with the side
// shown: "表 " or "裏 ".
void ShowStatus(const CardDocument& doc, StatusText& status);
