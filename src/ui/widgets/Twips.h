#pragma once

#include <QRect>

#include <cmath>

// Window places and sizes are given in twips (1/1440 inch); the screen has 96 logical pixels
// per inch, so 15 twips make one pixel.
inline constexpr double kTwipsPerPixel = 15.0;

inline int TwipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}

// A control's place given in twips (left, top, width, height), in pixels.
inline QRect TwipsRect(double left, double top, double width, double height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}
