#pragma once

#include "ports/CommonDialogs.h"

#include <QStringList>

class QWidget;

// The objectNames of the picture save dialog and its resolution box.
namespace PictureSaveControls {
inline constexpr char Form[] = "PictureSave";
inline constexpr char Resolution[] = "Resolution";  // pixels per inch of a PNG file
}  // namespace PictureSaveControls

// The common dialogs as Qt windows over `parent`, or when it is null over the program's active
// window. The font dialog is our own FontDialog, since Qt's has no colour.
class QtCommonDialogs : public CommonDialogs {
public:
    explicit QtCommonDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

    bool showFont(FontChoice& font) override;
    std::optional<QString> showSave(const SaveRequest& request) override;
    std::optional<PictureSave> showPictureSave(const PictureSaveRequest& request) override;
    std::optional<QString> showOpen(const OpenRequest& request) override;
    bool showPrinterSetup(PrinterChoice& choice) override;

    // "PDF|*.pdf" as a file dialog filter: "PDF (*.pdf)"; a description that shows its
    // patterns already stays as it is ("(*.BMP)|*.BMP": "(*.BMP)").
    static QString qtFilter(const QString& filter);
    // "画像|*.bmp;*.png|すべて|*.*" as file dialog filters: "画像 (*.bmp *.png)", "すべて (*.*)".
    static QStringList qtFilters(const QString& filter);
    // `name` with ".ext" appended when it has no extension.
    static QString withDefaultExtension(const QString& name, const QString& ext);

private:
    QWidget* m_parent;
};
