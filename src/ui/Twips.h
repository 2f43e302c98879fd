#pragma once

#include <cmath>

// Window places and sizes are given in twips (1/1440 inch); the screen has 96 logical pixels
// per inch, so 15 twips make one pixel.
inline constexpr double kTwipsPerPixel = 15.0;
// The preview and the editor's card area are sized with 56.7 twips per millimetre.
inline constexpr double kTwipsPerMillimetre = 56.7;
// Inside a surface the millimetre scale is physical: 96 / 25.4 pixels per millimetre.
inline constexpr double kPixelsPerMillimetre = 96.0 / 25.4;

inline int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }
