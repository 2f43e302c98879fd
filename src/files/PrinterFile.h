#pragma once

#include "ports/PrinterChoice.h"

#include <QString>

// The printer file "tavrin.prn" beside the settings file: the printer the print commands use
// and whether they print in grey, two lines (the printer's name, then "Gray" or "Color"), CR LF,
// code page 932. A choice to print into a PDF file lasts for the run and is not kept here.
inline constexpr char kPrinterFileName[] = "tavrin.prn";

// The choice kept in `path`: nothing chosen (the default printer, in colour) when the file is
// missing or unreadable.
PrinterChoice ReadPrinterFile(const QString& path);

// Replaces `path` with `choice`'s printer and colour. True when written.
[[nodiscard]] bool WritePrinterFile(const QString& path, const PrinterChoice& choice);

// What the user is told when the printer file `path` could not be written.
QString PrinterFileNotWrittenMessage(const QString& path);
