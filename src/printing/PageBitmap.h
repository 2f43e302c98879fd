#pragma once

#include <QImage>
#include <QSize>

// A white bitmap of a whole page (RGB32), as the print preview draws its pages on: an A4 page
// at 300 dpi is 35 MB. Where the system allows, its memory is asked for in large pages, so that
// the first touch of a fresh page costs a few page faults instead of thousands; and the memory
// of the page bitmap let go last (up to 64 MB) is kept for the next page of the same size, so
// that the next page of a preview, or the next preview, needs none that the system must clear
// first. The bitmap is the same white page either way. Null when the memory cannot be had.
QImage WhitePageBitmap(QSize pixels);
