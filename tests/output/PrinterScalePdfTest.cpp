// The printer's scale on a real PDF page, measured where the ink lies.
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "output/UserSheetLayout.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/ScriptedPrompter.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

constexpr int kDpi = 1200;  // 0.02 mm a pixel

// The middle of the ink in the window (x, y, width, height, mm) of `pdf`'s first page, in mm
// from the paper's corner: where a line that crosses the window lies, to a fraction of a pixel.
std::optional<QPointF> inkCentre(const QString& pdf, const QRectF& window, const QString& png) {
    const auto px = [](double mm) { return QString::number(std::lround(mm / 25.4 * kDpi)); };
    QProcess p;
    p.start(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-q"), QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-x"),
         px(window.left()), QStringLiteral("-y"), px(window.top()), QStringLiteral("-W"),
         px(window.width()), QStringLiteral("-H"), px(window.height()), QStringLiteral("-gray"),
         QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, png});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return std::nullopt;
    const QImage image(png + QStringLiteral(".png"));
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double ink = 255 - qGray(image.pixel(x, y));
            sum += ink;
            sx += ink * (x + 0.5);
            sy += ink * (y + 0.5);
        }
    if (sum == 0) return std::nullopt;
    const double left = std::lround(window.left() / 25.4 * kDpi) * 25.4 / kDpi;
    const double top = std::lround(window.top() / 25.4 * kDpi) * 25.4 / kDpi;
    return QPointF(left + sx / sum * 25.4 / kDpi, top + sy / sum * 25.4 / kDpi);
}

class PrinterScalePdf : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScriptedPrompter prompter;
    QString pdf = dir.filePath(QStringLiteral("page.pdf"));

    // Where the vertical line through the window lies across, and the horizontal one down.
    double across(const QRectF& window) {
        const auto c = inkCentre(pdf, window, dir.filePath(QStringLiteral("crop")));
        EXPECT_TRUE(c) << "no ink in the window at " << window.left() << ", " << window.top();
        return c ? c->x() : -1;
    }
    double down(const QRectF& window) {
        const auto c = inkCentre(pdf, window, dir.filePath(QStringLiteral("crop")));
        EXPECT_TRUE(c) << "no ink in the window at " << window.left() << ", " << window.top();
        return c ? c->y() : -1;
    }
};

// A printer that stretches the page is corrected by the scale measured on the calibration
// sheet: at 99.5 % across, the marks 180 mm apart come out 179.1 mm apart, and at 100.4 % down
// those 250 mm apart 251 mm apart, each measured from the printer's origin.
TEST_F(PrinterScalePdf, TheCalibrationMarksComeOutAtTheScale) {
    QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
    PrinterOffset scale;
    scale.ScaleX = 99.5;
    scale.ScaleY = 100.4;
    ASSERT_TRUE(PrintCalibrationSheet(printer, prompter, scale));
    const double row = kScaleMarkRow * 1.004, column = kScaleMarkColumn * 0.995;
    const double left = across({kScaleMarkLeft * 0.995 - 1.5, row - 2, 3, 4});
    const double right = across({(kScaleMarkLeft + kScaleMarkAcross) * 0.995 - 1.5, row - 2, 3, 4});
    EXPECT_NEAR(left, 9.95, 0.05);
    EXPECT_NEAR(right, 189.05, 0.05);
    EXPECT_NEAR(right - left, 179.1, 0.05);
    const double top = down({column - 2, kScaleMarkTop * 1.004 - 1.5, 4, 3});
    const double bottom = down({column - 2, (kScaleMarkTop + kScaleMarkDown) * 1.004 - 1.5, 4, 3});
    EXPECT_NEAR(bottom - top, 251.0, 0.05);
}

// A user's sheet whose card's right edge lies 180 mm from the paper's left edge: at 99.5 % it
// prints 179.1 mm from the paper's corner, which lies at the offset on the printer's page.
// The page is the sheet's paper.
TEST_F(PrinterScalePdf, TheTemplateIsScaledAboutThePapersCornerThenShifted) {
    UserSheet s;
    s.Name = QStringLiteral("B5 一枚");
    s.PaperSize = UserSheet::Paper::B5;
    s.CardWidth = 90;
    s.CardHeight = 50;
    s.Columns = 1;
    s.Rows = 1;
    s.MarginLeft = 90;
    s.MarginTop = 100;
    ASSERT_FALSE(CheckUserSheet(s));
    struct Case {
        double px, py;
    };
    for (const Case c : {Case{0, 0}, Case{2, -1}}) {
        QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
        PrinterOffset offset{c.px, c.py, 99.5, 100.4};
        ASSERT_TRUE(PrintTemplateSheet(SheetLayoutOf(s), offset, printer, prompter));
        const PdfPages pages = PdfPages::read(pdf);
        EXPECT_NEAR(pages.firstPageSize.width(), 182, 0.5);
        EXPECT_NEAR(pages.firstPageSize.height(), 257, 0.5);
        const double middleY = c.py + 125 * 1.004, middleX = c.px + 135 * 0.995;
        EXPECT_NEAR(across({c.px + 179.1 - 1.5, middleY - 2, 3, 4}), c.px + 179.1, 0.05) << c.px;
        EXPECT_NEAR(across({c.px + 89.55 - 1.5, middleY - 2, 3, 4}), c.px + 89.55, 0.05) << c.px;
        EXPECT_NEAR(down({middleX - 2, c.py + 150.6 - 1.5, 4, 3}), c.py + 150.6, 0.05) << c.py;
    }
}

}  // namespace
