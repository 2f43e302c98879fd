#pragma once

#include <cmath>

// Window places and sizes are given in twips (1/1440 inch); the screen has 96 logical pixels
// per inch, so 15 twips make one pixel.
inline constexpr double kTwipsPerPixel = 15.0;

inline int TwipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
