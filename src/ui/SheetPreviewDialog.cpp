/*
 * Builds a modal-style window around Qt's preview widget and hands the real work to two callbacks.
 * The widget asks for its pages through a signal, which is passed on to the paint callback, and
 * the print button closes the window before it starts the print callback. The printer is borrowed,
 * so it must outlive the dialog.
 */
#include "SheetPreviewDialog.h"

#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>

SheetPreviewDialog::SheetPreviewDialog(QPrinter& device, std::function<void(QPrinter&)> paint,
                                       std::function<void()> print, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("SheetPreview"));
    setWindowTitle(QStringLiteral("印刷プレビュー"));
    resize(620, 820);

    m_preview = new QPrintPreviewWidget(&device, this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [paint](QPrinter* printer) { paint(*printer); });

    auto* printButton = new QPushButton(QStringLiteral("印刷"), this);
    printButton->setObjectName(QStringLiteral("PrintButton"));
    auto* closeButton = new QPushButton(QStringLiteral("閉じる"), this);
    closeButton->setObjectName(QStringLiteral("CloseButton"));
    // Enter leaves the preview without printing, unless another button has the focus.
    closeButton->setDefault(true);
    connect(printButton, &QPushButton::clicked, this, [this, print] {
        // Closing comes first, so that questions the print command asks do not appear behind the
        // preview.
        accept();
        print();
    });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(printButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_preview, 1);
    layout->addLayout(buttons);
}
