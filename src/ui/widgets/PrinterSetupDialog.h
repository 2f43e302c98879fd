#pragma once

#include "ports/PrinterChoice.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The objectNames of the printer setup and its controls.
namespace PrinterSetupControls {
inline constexpr char Form[] = "PrinterSetup";
inline constexpr char Printer[] = "Printer";
inline constexpr char FileName[] = "FileName";
inline constexpr char Browse[] = "Browse";
inline constexpr char Grayscale[] = "Grayscale";
inline constexpr char Set[] = "Command1";  // 設定
inline constexpr char Cancel[] = "Command2";
}  // namespace PrinterSetupControls

// The printer setup "PrinterSetup": which printer the print commands use, or a PDF file
// instead, and whether they print in colour. It prints nothing itself: "設定" keeps the choice,
// "ｷｬﾝｾﾙ" and the close box leave it as it was. The sheets are A4 portrait, so neither the
// paper size nor the pages are asked.
class PrinterSetupDialog : public QDialog {
    Q_OBJECT
public:
    // `printers`: the printers' names, the system's default first; empty when there is none.
    PrinterSetupDialog(const QStringList& printers, const QString& defaultPrinter,
                       QWidget* parent = nullptr);

    void setChoice(const PrinterChoice& choice);
    // The choice as the controls show it. The printer of a choice to print into a file stays
    // the one chosen before, for the next run.
    PrinterChoice choice() const;

private:
    void update();
    void browse();

    QString m_defaultPrinter;
    QString m_previousPrinter;
    QComboBox* m_printer;
    QLineEdit* m_file;
    QPushButton* m_browse;
    QCheckBox* m_grayscale;
    QPushButton* m_set;
};
