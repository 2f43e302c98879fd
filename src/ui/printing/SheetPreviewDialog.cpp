/*
 * Previews a print job one page at a time, drawing through the caller's paint function. The
 * current page, m_page, ties the parts together: showPage() changes it, follow() brings the label
 * and buttons into line, and updatePreview() makes the preview widget ask for a repaint, whose
 * handler draws m_page. The zoom buttons act on the preview widget alone. Printing is left to the
 * caller's print function, run once the dialog has been accepted.
 */
#include "ui/printing/SheetPreviewDialog.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

// The preview widget works on the caller's printer, so the device must outlive the dialog. The
// page count is raised to at least 1, because showPage() clamps to 0 ... count - 1 and std::clamp
// needs an upper bound no lower than the lower one.
SheetPreviewDialog::SheetPreviewDialog(QPrinter& device, int pageCount,
                                       std::function<void(QPrinter&, int page)> paint,
                                       std::function<void()> print, const QString& sheetName,
                                       const QString& printerName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_pageCount(std::max(1, pageCount)) {
    setObjectName(SheetPreviewDialogControls::Form);
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    resize(620, 860);

    auto* sheetLabel = new QLabel(QStringLiteral("用紙：") + sheetName, this);
    sheetLabel->setObjectName(SheetPreviewDialogControls::SheetLabel);
    auto* printerLabel = new QLabel(QStringLiteral("プリンター：") + printerName, this);
    printerLabel->setObjectName(SheetPreviewDialogControls::PrinterLabel);
    for (QLabel* label : {sheetLabel, printerLabel})
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_fit = new QPushButton(QStringLiteral("ページ全体"), this);
    m_fit->setObjectName(SheetPreviewDialogControls::FitPage);
    m_actual = new QPushButton(QStringLiteral("100%"), this);
    m_actual->setObjectName(SheetPreviewDialogControls::ActualSize);
    // The group is exclusive by default, so one zoom button stays pressed and the other is
    // released.
    auto* zoom = new QButtonGroup(this);
    for (QPushButton* button : {m_fit, m_actual}) {
        button->setCheckable(true);
        // An auto-default button takes over the Enter key when it has the focus. Switching that
        // off here and for the page buttons leaves Enter with the close button.
        button->setAutoDefault(false);
        zoom->addButton(button);
    }
    // Only marks the button: setChecked() does not emit clicked, so the matching zoom mode is set
    // on the preview widget separately.
    m_fit->setChecked(true);

    m_previous = new QPushButton(QStringLiteral("前のページ"), this);
    m_previous->setObjectName(SheetPreviewDialogControls::PreviousPage);
    m_previous->setShortcut(QKeySequence(Qt::Key_PageUp));
    m_next = new QPushButton(QStringLiteral("次のページ"), this);
    m_next->setObjectName(SheetPreviewDialogControls::NextPage);
    m_next->setShortcut(QKeySequence(Qt::Key_PageDown));
    for (QPushButton* button : {m_previous, m_next}) button->setAutoDefault(false);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(SheetPreviewDialogControls::PageLabel);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    // Room for the longest count, so that the bar does not move from page to page.
    m_pageLabel->setMinimumWidth(
        m_pageLabel->fontMetrics().horizontalAdvance(QStringLiteral("%1 / %1").arg(m_pageCount)) +
        8);

    m_preview = new QPrintPreviewWidget(&device, this);
    m_preview->setObjectName(SheetPreviewDialogControls::Preview);
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    // The preview holds the one page shown: a merge of a thousand rows would otherwise keep a
    // hundred pages of bitmaps.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this, paint](QPrinter* printer) { paint(*printer, m_page); });

    connect(m_fit, &QPushButton::clicked, this,
            [this] { m_preview->setZoomMode(QPrintPreviewWidget::FitInView); });
    connect(m_actual, &QPushButton::clicked, this,
            [this] { m_preview->setZoomFactor(actualSizeZoom()); });
    connect(m_previous, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });

    auto* printButton = new QPushButton(QStringLiteral("印刷"), this);
    printButton->setObjectName(SheetPreviewDialogControls::Print);
    auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName(SheetPreviewDialogControls::Close);
    closeButton->setDefault(true);
    // The dialog is accepted first, so its window is hidden before any question or progress the
    // print command shows. The command still runs inside this handler, so an exec() of the dialog
    // returns only after it has finished.
    connect(printButton, &QPushButton::clicked, this, [this, print] {
        accept();
        print();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* names = new QHBoxLayout;
    names->addWidget(sheetLabel);
    names->addSpacing(24);
    names->addWidget(printerLabel, 1);
    auto* tools = new QHBoxLayout;
    tools->addWidget(m_fit);
    tools->addWidget(m_actual);
    tools->addStretch();
    tools->addWidget(m_previous);
    tools->addWidget(m_pageLabel);
    tools->addWidget(m_next);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(names);
    layout->addLayout(tools);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);
    // Needs the label and both page buttons, so it comes after they are built. It shows page 1 and
    // disables the previous button.
    follow();
}

// A step past either end is clamped to the current page and returns without a repaint: page -1
// from the first page becomes 0. m_page must be set before updatePreview(), since the paint
// handler reads it.
void SheetPreviewDialog::showPage(int page) {
    page = std::clamp(page, 0, m_pageCount - 1);
    if (page == m_page) return;
    m_page = page;
    follow();
    m_preview->updatePreview();
}

// Pages count from 0 inside and from 1 on the label. With three pages and m_page at 2, the label
// reads "3 / 3" and the next button is disabled, as 3 < 3 is false.
void SheetPreviewDialog::follow() {
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(m_page + 1).arg(m_pageCount));
    m_previous->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < m_pageCount);
}

// Zoom factor at which a millimetre on the sheet measures a millimetre on the screen. It is worked
// out at each click, from the screen the dialog is on at that moment; moving the window later does
// not adjust the zoom. Whenever no usable resolution is known, the result is 1, the plain 100 %.
double SheetPreviewDialog::actualSizeZoom() const {
    const QScreen* s = screen();
    const double logical = m_preview->logicalDpiY();
    if (!s || logical <= 0) return 1;
    const double physical = s->physicalDotsPerInchY();
    // A screen that states no size, or an absurd one, is taken at its logical resolution.
    if (!(physical >= 50 && physical <= 1000)) return 1;
    // The widget draws factor 1 at the logical resolution, so the ratio corrects for the real
    // pixel density: 120 physical over 96 logical dots per inch gives 1.25.
    return physical / logical;
}
