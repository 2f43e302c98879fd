#pragma once

class DrawingSurface;
class PictureFinder;
class Printer;
class Prompter;
struct BatchOptions;
struct CardDocument;
struct DuplexPrint;
struct PrinterOffset;
struct SheetLayout;

// tavrin-print --merge: reads the table of `options`, checks that it has every column the card
// names, that the rows of --rows exist and that each asks for a number of cards (--copies-column)
// within the page limit, lists on standard error every merged line that sticks
// out of the card, and prints the merge unless something sticks out and --force is not given.
// The sides are printed as `duplex` says, each page of fronts followed by its backs; the lines of
// every side printed are checked.
// Returns the tool's exit status: 0 when the pages were made and nothing stuck out or --force was
// given, 1 otherwise.
int RunBatchMerge(const BatchOptions& options, const CardDocument& doc, const SheetLayout& sheet,
                  const PrinterOffset& offset, Printer& printer, Prompter& prompter,
                  const PictureFinder& pictures, DrawingSurface& measuring,
                  const DuplexPrint& duplex);
