#pragma once

#include <QString>

// What the printer setup chose for the print commands.
struct PrinterChoice {
    // The printer by its name; empty: the system's default printer. A printer that has gone
    // since is replaced by the default one.
    QString PrinterName;
    // Print into the PDF file `FileName` instead of on a printer (kept for the run only).
    bool ToFile = false;
    QString FileName;
    // Print in shades of grey rather than in colour.
    bool Grayscale = false;

    bool operator==(const PrinterChoice&) const = default;
};
