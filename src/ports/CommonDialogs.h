#pragma once

#include "ports/FontChoice.h"
#include "ports/PrinterChoice.h"

#include <QString>

#include <optional>

// The common dialogs every window uses: each is modal, is preset by the caller and hands back
// what the user chose. Cancelling hands back what it was given.
class CommonDialogs {
public:
    virtual ~CommonDialogs() = default;

    // The font dialog, preset with `font`. On OK `font` holds the seven values chosen and the
    // result is true; on cancel `font` is left exactly as it was and the result is false.
    virtual bool showFont(FontChoice& font) = 0;

    // What the save-file dialog is preset with.
    struct SaveRequest {
        QString title;
        QString fileName;    // the initial name, "Noname.BMP"
        QString filter;      // one entry: its description and its pattern, "(*.BMP)|*.BMP"
        QString defaultExt;  // appended to a name typed without an extension, "BMP"
    };
    // The save-file dialog: the complete path chosen, or nothing when the user cancelled. The
    // dialog asks before it names an existing file.
    virtual std::optional<QString> showSave(const SaveRequest& request) = 0;

    // What the save dialog of a picture is preset with: its filter has one entry per format
    // ("BMP|*.bmp;*.BMP|PNG|*.png;*.PNG", each entry's first pattern giving its extension), and
    // a PNG file's resolution is chosen in the same dialog.
    struct PictureSaveRequest {
        SaveRequest save;      // defaultExt: the extension of the first entry
        int dotsPerInch;       // the resolution offered first
        int leastDotsPerInch;  // the range the user chooses in
        int greatestDotsPerInch;
    };
    struct PictureSave {
        QString path;     // complete; a name typed without extension gets the chosen entry's
        int dotsPerInch;  // as chosen, within the range
    };
    // The save dialog of a picture: the path and the resolution chosen, or nothing when the
    // user cancelled. The dialog asks before it names an existing file.
    virtual std::optional<PictureSave> showPictureSave(const PictureSaveRequest& request) = 0;

    // What the open-file dialog is preset with.
    struct OpenRequest {
        QString title;
        QString fileName;  // the initial name, "*.*"
        // Entries of a description and its patterns, each pair separated by "|":
        // "画像ファイル|*.bmp;*.png|すべてのファイル|*.*".
        QString filter;
    };
    // The open-file dialog: the complete path of an existing file chosen, or nothing when the
    // user cancelled.
    virtual std::optional<QString> showOpen(const OpenRequest& request) = 0;

    // The printer setup dialog, preset with `choice`: the printer the print commands use and
    // how. On OK `choice` holds what was chosen and the result is true; on cancel it is left as
    // it was.
    virtual bool showPrinterSetup(PrinterChoice& choice) = 0;
};
