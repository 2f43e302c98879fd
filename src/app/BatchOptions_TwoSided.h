#pragma once

#include "app/BatchOptions.h"
#include "output/TwoSidedPrinting.h"

// The two-sided options of tavrin-print, each value checked as it comes: false, with the reason
// in `error`, for a value the option does not take.
bool TakeSide(const QString& value, BatchOptions& o, QString& error);
bool TakeDuplex(const QString& value, BatchOptions& o, QString& error);
bool TakeBackOffset(const QString& value, BatchOptions& o, QString& error);

// Whether the two-sided options go with the rest of the line: none with the template or the
// calibration sheet (`sheetOnly`), only --side and --back with --export (a picture is one side),
// and no --back with --side front, which prints no back.
bool CheckTwoSided(const BatchOptions& o, bool sheetOnly, bool exporting, QString& error);

// How a card's sides are printed as the options say, `side` being the sides asked for or
// chosen for the card; the edge and the back offset not given are the kept ones (`kept`).
DuplexPrint DuplexPrintOf(const BatchOptions& o, BatchOptions::Side side,
                          const DuplexPrint& kept = {});
