/*
 * Lets the user pick a printer or a PDF file as the output, and whether to print in greyscale. The
 * caller fills the controls with setChoice(), runs the dialog and reads choice() after it was
 * accepted. The printer list's item data, not its visible text, decides between printer and file.
 * Changes of the list or the file name run update(), which keeps the file controls and the set
 * button in step with them.
 */
#include "ui/widgets/PrinterSetupDialog.h"

#include "ui/widgets/DialogKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The entry of the printer list that prints into a PDF file; no printer has this data.
const QString kToFile = QStringLiteral("\x01pdf");
}  // namespace

PrinterSetupDialog::PrinterSetupDialog(const QStringList& printers, const QString& defaultPrinter,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_defaultPrinter(defaultPrinter) {
    setObjectName(PrinterSetupControls::Form);
    setWindowTitle(QStringLiteral("プリンターの設定"));

    m_printer = new QComboBox(this);
    m_printer->setObjectName(PrinterSetupControls::Printer);
    // The label may carry the mark of the default printer, so the bare name goes in as item data;
    // setChoice() and choice() work on that.
    for (const QString& name : printers)
        m_printer->addItem(
            name == defaultPrinter ? name + QStringLiteral("（通常使うプリンター）") : name, name);
    // Added whatever `printers` holds, so the list has at least this row and index 0 exists even
    // without a printer.
    m_printer->addItem(QStringLiteral("PDFファイルに出力"), kToFile);

    m_file = new QLineEdit(this);
    m_file->setObjectName(PrinterSetupControls::FileName);
    m_browse = new QPushButton(QStringLiteral("参照..."), this);
    m_browse->setObjectName(PrinterSetupControls::Browse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_file, 1);
    fileRow->addWidget(m_browse);

    m_grayscale = new QCheckBox(QStringLiteral("白黒（グレースケール）で印刷する"), this);
    m_grayscale->setObjectName(PrinterSetupControls::Grayscale);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("プリンター(&P):"), m_printer);
    form->addRow(QStringLiteral("出力ファイル:"), fileRow);
    form->addRow(QString(), m_grayscale);

    m_set = new QPushButton(QStringLiteral("設定"), this);
    m_set->setObjectName(PrinterSetupControls::Set);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(PrinterSetupControls::Cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_set);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_printer->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('M')) * 28);

    connect(m_printer, &QComboBox::currentIndexChanged, this, &PrinterSetupDialog::update);
    connect(m_file, &QLineEdit::textChanged, this, &PrinterSetupDialog::update);
    connect(m_browse, &QPushButton::clicked, this, &PrinterSetupDialog::browse);
    connect(m_set, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    UseEnterKey(*this, m_set);
    // The list was filled before the signals were connected, so the first state of the controls is
    // set here.
    update();
}

void PrinterSetupDialog::setChoice(const PrinterChoice& choice) {
    m_previousPrinter = choice.PrinterName;
    int row = m_printer->findData(choice.ToFile ? kToFile : choice.PrinterName);
    if (row < 0) row = m_printer->findData(m_defaultPrinter);  // gone: the default one
    // With the default printer not in the list either, row is still -1 and the first entry is
    // taken.
    m_printer->setCurrentIndex(std::max(row, 0));
    m_file->setText(choice.FileName);
    m_grayscale->setChecked(choice.Grayscale);
    // The setters above signal only a real change; this covers a choice equal to what the controls
    // already show.
    update();
}

PrinterChoice PrinterSetupDialog::choice() const {
    PrinterChoice c;
    const QString data = m_printer->currentData().toString();
    c.ToFile = data == kToFile;
    // With "A" set before and the PDF entry chosen now, the result is ToFile with PrinterName "A";
    // the marker of the PDF entry does not get out as a printer name.
    c.PrinterName = c.ToFile ? m_previousPrinter : data;
    c.FileName = m_file->text();
    c.Grayscale = m_grayscale->isChecked();
    return c;
}

// Hides QWidget::update(): an unqualified call in this class sets the control states and asks for
// no repaint.
void PrinterSetupDialog::update() {
    const bool toFile = m_printer->currentData().toString() == kToFile;
    m_file->setEnabled(toFile);
    m_browse->setEnabled(toFile);
    // A file without a name is no place to print to.
    m_set->setEnabled(!toFile || !m_file->text().trimmed().isEmpty());
}

void PrinterSetupDialog::browse() {
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("PDFファイルに出力"),
                                                m_file->text(), QStringLiteral("PDF (*.pdf)"));
    // Empty means the user cancelled; the name typed before stays.
    if (path.isEmpty()) return;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) path += QStringLiteral(".pdf");
    // Signals textChanged, so update() runs and enables the set button.
    m_file->setText(path);
}
