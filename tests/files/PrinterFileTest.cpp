/*
 * Checks that the printer choice survives its small text file, with the printer's name on the
 * first line and Gray or something else for colour on the second. Printing to a file is not kept.
 */
#include "files/PrinterFile.h"
#include "support/GTestPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PrinterFile, KeepsThePrinterAndItsColourButNoFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("tavrin.prn");
    EXPECT_EQ(ReadPrinterFile(path), PrinterChoice{});  // none yet: the default printer

    PrinterChoice choice;
    choice.PrinterName = QStringLiteral("事務所のプリンター");
    choice.Grayscale = true;
    choice.ToFile = true;
    choice.FileName = QStringLiteral("/tmp/card.pdf");
    ASSERT_TRUE(WritePrinterFile(path, choice));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("\r\nGray\r\n"));
    // ToFile and FileName stay at their defaults here: they were set in the written choice and
    // must not come back.
    PrinterChoice kept;
    kept.PrinterName = choice.PrinterName;
    kept.Grayscale = true;
    EXPECT_EQ(ReadPrinterFile(path), kept);

    // Anything else on the second line is colour.
    f.close();
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Lab\r\n???\r\n");
    f.close();
    PrinterChoice lab;
    lab.PrinterName = QStringLiteral("Lab");
    EXPECT_EQ(ReadPrinterFile(path), lab);
}

}  // namespace
