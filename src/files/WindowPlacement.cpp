/*
 * Looks up a fixed starting position, in twips, for each window; a plain switch that keeps no
 * state.
 */
#include "files/WindowPlacement.h"

TwipsPoint FirstPlacement(PlacedWindow w) {
    switch (w) {
        case PlacedWindow::tavrin:
            return {864, 1644};
        case PlacedWindow::editmoji:
            return {876, 2268};
        case PlacedWindow::file:
            return {1008, 2184};
        case PlacedWindow::AscIn:
            return {900, 2604};
        case PlacedWindow::MojKan:
            return {876, 2628};
        case PlacedWindow::PrinterPos:
            return {852, 1992};
        case PlacedWindow::SeetSelect:
            return {876, 2016};
        case PlacedWindow::Sel_File:
            return {852, 2028};
        case PlacedWindow::palet:
            return {6504, 1368};
    }
    // Reached only by a value outside the enumeration, which gets 0, 0.
    return {};
}
