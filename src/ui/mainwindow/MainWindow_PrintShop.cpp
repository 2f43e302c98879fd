// The print-shop export: the card with bleed, trim marks and CMYK, for a print shop.
#include "ui/mainwindow/MainWindow.h"

#include "output/CardSize.h"
#include "output/PrintShopPdf.h"
#include "ports/CommonDialogs.h"
#include "ports/Prompter.h"
#include "ui/AppState.h"
#include "ui/printing/PrintShopDialog.h"

// Three points can end this without a PDF: rejecting the dialog or leaving the save picker returns
// in silence, while a failed write is reported together with the text in `error`. The page
// settings are read from the dialog after it has closed.
void MainWindow::FilePrintShop() {
    const CardDocument& doc = m_state.Document;
    const CardSize card = CardSizeOf(doc, m_state.Sheet);
    const PictureFinder pictures = pictureFinder();
    PrintShopDialog dialog(
        card.Width, card.Height,
        [&](double width, double height) {
            // The list is worked out for the width and height handed in, not for the card size
            // above, so it can follow a size that differs from the card's.
            QStringList lines;
            for (const ItemNearTrim& item :
                 FindItemsNearTrim(doc, *m_state.Layout, pictures, width, height))
                lines.append(ItemNearTrimCaption(doc, item));
            return lines;
        },
        this);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::optional<QString> path =
        m_dialogs.showSave({QStringLiteral("入稿用PDF出力"), QStringLiteral("Noname.pdf"),
                            QStringLiteral("PDF|*.pdf"), QStringLiteral("pdf")});
    if (!path) return;
    QString error;
    if (!WritePrintShopCard(*path, dialog.page(), doc, *m_state.Layout, m_prompter, pictures,
                            error))
        m_prompter.notify(QStringLiteral("入稿用PDFを書き出せませんでした。\r") + error);
}
