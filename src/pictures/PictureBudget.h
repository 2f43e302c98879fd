#pragma once

#include <QtGlobal>

// What one picture may cost. A picture over any of these is refused as a damaged file is, at
// once, before it is decoded: a small file can name a huge image (a PNG of a plain colour) or an
// SVG of endless elements, and the program must not spend minutes or gigabytes on it.
struct PictureBudget {
    // The file itself, in bytes.
    static constexpr qint64 kFileBytes = 64ll * 1024 * 1024;
    // A bitmap's pixels once decoded (width x height), also for an image inside an SVG.
    static constexpr qint64 kPixels = 50'000'000;
    // An SVG document, in bytes, and its elements.
    static constexpr qint64 kSvgBytes = 16ll * 1024 * 1024;
    static constexpr int kSvgElements = 200'000;
};
