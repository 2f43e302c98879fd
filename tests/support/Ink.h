#pragma once

// Where a drawn picture has ink: every pixel that is not (nearly) white.
#include <QImage>
#include <QRect>

#include <utility>

inline bool inked(QRgb p) { return qRed(p) < 192 || qGreen(p) < 192 || qBlue(p) < 192; }

// The smallest rectangle holding every inked pixel.
inline QRect inkBounds(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (inked(image.pixel(x, y))) r |= QRect(x, y, 1, 1);
    return r;
}

inline int inkCount(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += inked(image.pixel(x, y));
    return n;
}

// The leftmost column with ink, or -1.
inline int inkLeft(const QImage& image) {
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (inked(image.pixel(x, y))) return x;
    return -1;
}

// The longest horizontal run of ink in any row, and the row it is in.
inline std::pair<int, int> longestRun(const QImage& image) {
    int best = 0, bestRow = -1;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = inked(image.pixel(x, y)) ? run + 1 : 0;
            if (run > best) best = run, bestRow = y;
        }
    }
    return {best, bestRow};
}
