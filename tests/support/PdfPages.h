#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

// Reading back a PDF page the program printed: its characters through poppler, and its
// picture rendered by pdftoppm, as a user would look at it.
struct PdfCharacter {
    QString text;  // one character
    QRectF box;    // mm from the paper's top-left edge
};

struct PdfPages {
    int pages = 0;                         // 0 when the file is no PDF
    QSizeF firstPageSize;                  // mm
    std::vector<PdfCharacter> characters;  // of the first page, blanks left out

    static PdfPages read(const QString& path);
};

// The characters of page `page` (from 1) of `path`, as PdfPages::read gives the first page's.
std::vector<PdfCharacter> PdfCharactersOn(const QString& path, int page);

// Sorts `characters` by their place: top, then left, to a tenth of a millimetre, then text; two
// pages with the same characters in nearly the same places list them in the same order.
void SortByPlace(std::vector<PdfCharacter>& characters);

// The farthest a character of `a` stands from the one at the same index of `b` (two lists of
// the same length, sorted by place), in mm: by its left and top edges, and with `wholeBox` by its
// right and bottom edges too.
double WorstShift(const std::vector<PdfCharacter>& a, const std::vector<PdfCharacter>& b,
                  bool wholeBox);

// Page `page` (from 1) of `pdf` rendered at `dpi` by pdftoppm; a null image when it fails.
QImage RenderPdfPage(const QString& pdf, int dpi, const QString& pngBase, int page = 1);

// The text pdftotext finds on page `page` (from 1) of `pdf` inside `area` (mm from the paper's
// top-left edge), blanks and line ends left out.
QString PdfTextIn(const QString& pdf, int page, const QRectF& area);

// What poppler says on standard error while reading the pages of `pdf` (syntax errors in their
// content streams among them); empty for a file it reads without a word.
QString PdfRenderingErrors(const QString& pdf);

// Whether a pixel within `radius` px of (xMm, yMm) is dark (each channel below 160, or a
// clearly coloured one when `anyInk`).
bool InkNear(const QImage& page, double xMm, double yMm, int dpi, int radius = 1,
             bool anyInk = false);
