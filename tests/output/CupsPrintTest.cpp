// A sheet printed through the system's default printer, read back from the cups-pdf queue that
// scripts/start-cups.sh sets up (CI runs it before the tests).
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/SampleCard.h"
#include "drawing/QtSurface.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/ScriptedPrompter.h"
#include "system/AppPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Where cups-pdf writes the jobs of the user running the test.
QString cupsPdfOutputFolder() {
    QString out = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QString t = line.trimmed();
            if (t.startsWith(QLatin1String("Out ")) || t.startsWith(QLatin1String("Out\t")))
                out = t.mid(4).trimmed();
        }
    }
    out.replace(QLatin1String("${HOME}"), QDir::homePath());
    out.replace(QLatin1String("${USER}"), qEnvironmentVariable("USER", QStringLiteral("root")));
    return out;
}

QString deviceOf(const QString& printer) {
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-v"), printer});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(CupsPrint, ASheetThroughTheDefaultPrinterComesOutAsOnePageWithItsMarks) {
    const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (ci)
            FAIL() << "no default printer in CI: .ci/run must start CUPS (scripts/start-cups.sh)";
        GTEST_SKIP() << "no default printer: CUPS is not running or has no default queue "
                        "(bash scripts/start-cups.sh sets up a cups-pdf queue as root)";
    }
    if (!deviceOf(info.printerName()).contains(QLatin1String("cups-pdf:"))) {
        if (ci) FAIL() << "the default printer in CI is not the cups-pdf queue";
        GTEST_SKIP() << "the default printer " << info.printerName().toStdString()
                     << " is not a cups-pdf queue, so its page cannot be read back";
    }
    const QString folder = cupsPdfOutputFolder();

    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    doc.ResetAllItems();
    BuildSampleCard(doc, *layout, AppDir(), measuring, prompter);

    const QString title = QStringLiteral("tavrin_cups_test_%1_%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QDateTime::currentMSecsSinceEpoch());
    QtPrinter printer(QtPrinter::Destination::DefaultPrinter);
    printer.setDocumentName(title);
    const SheetLayout sheet = SheetLayoutOf(4);
    ASSERT_TRUE(PrintCardSheet(doc, *layout, sheet, {}, printer, prompter, PictureFinder()))
        << prompter.texts().join(QLatin1Char('\n')).toStdString();
    const QPointF origin = printer.printableArea().topLeft();  // mm from the paper's edge

    // cups-pdf names the file after the job's title.
    QString pdf;
    QElapsedTimer waited;
    waited.start();
    qint64 lastSize = -1;
    while (waited.elapsed() < 90000) {
        const QFileInfoList found =
            QDir(folder).entryInfoList({QStringLiteral("*%1*.pdf").arg(title)}, QDir::Files);
        if (!found.isEmpty()) {
            if (found.first().size() > 0 && found.first().size() == lastSize) {
                pdf = found.first().filePath();
                break;
            }
            lastSize = found.first().size();
        }
        QThread::msleep(250);
    }
    ASSERT_FALSE(pdf.isEmpty()) << "no page came out in " << folder.toStdString() << " within 90 s";

    const PdfPages pages = PdfPages::read(pdf);
    EXPECT_EQ(pages.pages, 1);
    EXPECT_NEAR(pages.firstPageSize.width(), 210, 0.5);
    EXPECT_NEAR(pages.firstPageSize.height(), 297, 0.5);

    QTemporaryDir dir;
    constexpr int dpi = 100;
    const QImage page = RenderPdfPage(pdf, dpi, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    for (int row = 0; row < sheet.Rows; ++row) {
        for (int col = 0; col < sheet.Columns; ++col) {
            // The printer's origin is its printable area's corner, not the paper's.
            const double x = origin.x() + CellOriginX(sheet, col, {});
            const double y = origin.y() + CellOriginY(sheet, row, {});
            const double w = sheet.CellWidth, h = sheet.CellHeight;
            const double marks[8][2] = {
                {x - 1.5, y},         {x, y - 1.5},         {x + w + 1.5, y}, {x + w, y - 1.5},
                {x + w + 1.5, y + h}, {x + w, y + h + 1.5}, {x - 1.5, y + h}, {x, y + h + 1.5}};
            for (const auto& m : marks)
                EXPECT_TRUE(InkNear(page, m[0], m[1], dpi, 1))
                    << "cell " << row << "," << col << " mark at " << m[0] << "," << m[1];
            EXPECT_FALSE(InkNear(page, x + 5, y + 5, dpi, 2, true));
        }
    }
    QFile::remove(pdf);
}

}  // namespace
