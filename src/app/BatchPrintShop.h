#pragma once

class DrawingSurface;
class PictureFinder;
class Prompter;
struct BatchOptions;
struct CardDocument;
struct CharLayout;
struct SheetLayout;

// tavrin-print --print-shop FILE: the card (or with --merge one card per row of the table) as a
// print-shop PDF, the trim --trim or the card's size on `sheet`, with trim marks for --marks.
// Every item that comes closer than 3 mm to the trim is listed on standard error first; the file
// is made all the same. Returns the tool's exit status: 0 when the file was made, 1 otherwise.
int RunBatchPrintShop(const BatchOptions& options, const CardDocument& doc,
                      const CharLayout& layout, const SheetLayout& sheet, Prompter& prompter,
                      const PictureFinder& pictures, DrawingSurface& measuring);
