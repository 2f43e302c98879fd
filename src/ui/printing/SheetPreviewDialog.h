#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;

// The objectNames of the sheet preview and its controls.
namespace SheetPreviewDialogControls {
inline constexpr char Form[] = "SheetPreview";
inline constexpr char SheetLabel[] = "SheetLabel";
inline constexpr char PrinterLabel[] = "PrinterLabel";
inline constexpr char FitPage[] = "FitPageButton";
inline constexpr char ActualSize[] = "ActualSizeButton";
inline constexpr char PreviousPage[] = "PreviousPageButton";
inline constexpr char NextPage[] = "NextPageButton";
inline constexpr char PageLabel[] = "PageLabel";
inline constexpr char Preview[] = "Preview";
inline constexpr char Print[] = "PrintButton";
inline constexpr char Close[] = "CloseButton";
}  // namespace SheetPreviewDialogControls

// The print preview of a print document ("印刷プレビュー"): the card sheet, or the pages of a
// merge, each page drawn by the same code that prints it, on the printer the print command
// would use. One page is shown at a time. SheetLabel names the sheet and PrinterLabel the
// printer; FitPageButton shows the whole page in the window and ActualSizeButton the page at its
// real size on the screen (100 %); PreviousPageButton and NextPageButton step through the pages
// and PageLabel says which one is shown ("2 / 5"). "印刷" runs the print command itself (its
// printer choice, its question when there is none); "閉じる" and the close box leave.
class SheetPreviewDialog : public QDialog {
    Q_OBJECT
public:
    // `device`: the printer whose paper and printable area the page is shown on; `pageCount`
    // pages (at least one is shown); `paint` draws page `page` (from 0) on a printer it is
    // given, as a print document of that one page; `print` is the print command. `sheetName`
    // and `printerName` are shown as they are.
    SheetPreviewDialog(QPrinter& device, int pageCount,
                       std::function<void(QPrinter&, int page)> paint, std::function<void()> print,
                       const QString& sheetName, const QString& printerName,
                       QWidget* parent = nullptr);

    // The resolution `paint` draws the page at (as one bitmap, see DevicePrinter): sharp at the
    // preview's larger zooms, where the preview's device would otherwise record each of the
    // card's characters ten times over and take seconds for a full card.
    static constexpr double kPageDpi = 300;

    QPrintPreviewWidget& preview() { return *m_preview; }
    // The page shown, from 0.
    int currentPage() const { return m_page; }
    // Shows page `page` (from 0), kept within the pages there are.
    void showPage(int page);
    // The preview's zoom factor that shows the page at its real size on this window's screen:
    // the screen's physical resolution over the resolution the widget draws at (1 where the
    // screen does not tell a believable physical size).
    double actualSizeZoom() const;

private:
    void follow();

    QPrintPreviewWidget* m_preview;
    int m_pageCount;
    int m_page = 0;
    QLabel* m_pageLabel;
    QPushButton* m_previous;
    QPushButton* m_next;
    QPushButton* m_fit;
    QPushButton* m_actual;
};
