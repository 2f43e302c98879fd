#include "support/GTestPrinters.h"
#include "ui/widgets/PrinterSetupDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(PrinterSetupDialog, ChoosesAPrinterOrAFileAndPrintsNothing) {
    PrinterSetupDialog dialog({"Office", "Lab"}, "Office");
    auto* printer = dialog.findChild<QComboBox*>(PrinterSetupControls::Printer);
    auto* file = dialog.findChild<QLineEdit*>(PrinterSetupControls::FileName);
    auto* set = dialog.findChild<QPushButton*>(PrinterSetupControls::Set);
    auto* cancel = dialog.findChild<QPushButton*>(PrinterSetupControls::Cancel);
    ASSERT_TRUE(printer && file && set && cancel);
    EXPECT_EQ(set->text(), QStringLiteral("設定"));
    EXPECT_EQ(cancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_TRUE(dialog.findChildren<QSpinBox*>().isEmpty());  // no pages, no copies
    ASSERT_EQ(printer->count(), 3);
    EXPECT_EQ(printer->itemText(0), QStringLiteral("Office（通常使うプリンター）"));
    EXPECT_EQ(printer->itemText(2), QStringLiteral("PDFファイルに出力"));

    PrinterChoice lab;
    lab.PrinterName = QStringLiteral("Lab");
    lab.Grayscale = true;
    dialog.setChoice(lab);
    EXPECT_EQ(dialog.choice(), lab);
    EXPECT_FALSE(file->isEnabled());

    // A printer that has gone shows as the default one.
    PrinterChoice gone;
    gone.PrinterName = QStringLiteral("Gone");
    dialog.setChoice(gone);
    EXPECT_EQ(dialog.choice().PrinterName, QStringLiteral("Office"));

    // Into a file: only with a name; the printer chosen before stays for the next run.
    dialog.setChoice(lab);
    printer->setCurrentIndex(2);
    EXPECT_TRUE(file->isEnabled());
    EXPECT_FALSE(set->isEnabled());
    QTest::keyClicks(file, "/tmp/card.pdf");
    EXPECT_TRUE(set->isEnabled());
    const PrinterChoice toFile = dialog.choice();
    EXPECT_TRUE(toFile.ToFile);
    EXPECT_EQ(toFile.FileName, QStringLiteral("/tmp/card.pdf"));
    EXPECT_EQ(toFile.PrinterName, QStringLiteral("Lab"));

    // No printer at all: the file is the only choice.
    PrinterSetupDialog none({}, QString());
    none.setChoice(PrinterChoice{});
    EXPECT_TRUE(none.choice().ToFile);
}

}  // namespace
