#pragma once

#include <QImage>
#include <QSize>

// A white bitmap of a whole page (RGB32), as the print preview draws its pages on: an A4 page
// at 300 dpi is 35 MB. Where the system allows, its memory is asked for in large pages, so that
// the first touch of a fresh page costs a few page faults instead of thousands; the bitmap is
// the same white page either way. Null when the memory cannot be had.
QImage WhitePageBitmap(QSize pixels);
