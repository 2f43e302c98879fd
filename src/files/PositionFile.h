#pragma once

#include "document/CardItem.h"
#include "files/WindowPlacement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class Prompter;

// The position file "Tavrin.Pos", thirteen lines: the header "タヴリンPOS", the screen's size,
// the main window twice, then editmoji, file, AscIn, MojKan, PrinterPos, SeetSelect, Sel_File,
// palet, and two zeros; every pair in twips, zoned, as single-precision numbers.
inline constexpr char kPositionFileName[] = "Tavrin.Pos";

// Places the windows as `bytes` say. A wrong header is reported and places nothing. A pair that
// cannot be read leaves the pair read before it (the screen size for the first window), and
// that window receives it; a text where a number belongs counts 0. Between AscIn and MojKan it
// primes the item editor's working copy (`previewFontName`, 10 pt, at 0, 0), because creating
// the spacing dialog draws a sample from it.
void ApplyPositions(QByteArrayView bytes, WindowPlacement& windows, CardItem& workItem,
                    const QString& previewFontName, Prompter& prompter);

// Start-up's read of the position file `path`; a missing file leaves every window at its
// first placement, silently.
void ReadPositions(const QString& path, WindowPlacement& windows, CardItem& workItem,
                   const QString& previewFontName, Prompter& prompter);

// The thirteen lines for the windows' present positions (asking creates a window not yet made).
QByteArray PositionBytes(WindowPlacement& windows);

// Replaces the position file `path`; a failure leaves the old file, or none. True when written.
[[nodiscard]] bool WritePositions(const QString& path, WindowPlacement& windows);

// What the user is told when the position file `path` could not be written.
QString PositionFileNotWrittenMessage(const QString& path);
