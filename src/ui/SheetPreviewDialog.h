#pragma once

#include <QDialog>

#include <functional>

class QPrinter;
class QPrintPreviewWidget;

// The print preview of the card sheet ("印刷プレビュー"): the A4 page drawn by the same code that
// prints it, on the printer the print command would use. "印刷" runs the print command itself
// (its printer choice, its question when there is none); "閉じる" and the close box leave.
class SheetPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `device`: the printer whose paper and printable area the page is shown on; `paint` draws
    // the page on a printer it is given; `print` is the print command.
    SheetPreviewDialog(QPrinter& device, std::function<void(QPrinter&)> paint,
                       std::function<void()> print, QWidget* parent = nullptr);

    // The resolution `paint` draws the page at (as one bitmap, see DevicePrinter): sharp at the
    // preview's larger zooms, where the preview's device would otherwise record each of the
    // card's characters ten times over and take seconds for a full card.
    static constexpr double kPageDpi = 300;

    QPrintPreviewWidget& preview() { return *m_preview; }

private:
    QPrintPreviewWidget* m_preview;
};
