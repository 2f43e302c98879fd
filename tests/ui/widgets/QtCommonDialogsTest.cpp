#include "support/GTestPrinters.h"
#include "support/ModalDialogs.h"
#include "ui/widgets/QtCommonDialogs.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(QtCommonDialogs, FiltersNameTheirPatternsOnce) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        // A description that shows its pattern already keeps it once.
        {"(*.BMP)|*.BMP", {"(*.BMP)"}},
        {"PDF (*.pdf)|*.pdf", {"PDF (*.pdf)"}},
        {"画像 (*.bmp;*.png)|*.bmp;*.png", {"画像 (*.bmp *.png)"}},
        // One that does not gets it appended.
        {"PDF|*.pdf", {"PDF (*.pdf)"}},
        {"画像ファイル|*.bmp;*.png|すべてのファイル|*.*",
         {"画像ファイル (*.bmp *.png)", "すべてのファイル (*.*)"}},
        // A pattern in the text that is not the entry's own is text like any other.
        {"(*.BMP) files|*.bmp", {"(*.BMP) files (*.bmp)"}},
    };
    for (const Case& c : cases) {
        const QString filter = QString::fromUtf8(c.filter);
        EXPECT_EQ(QtCommonDialogs::qtFilters(filter), c.expected) << c.filter;
        if (c.expected.size() == 1) {
            EXPECT_EQ(QtCommonDialogs::qtFilter(filter), c.expected[0]) << c.filter;
        }
    }
}

// The picture save dialog: choosing the PNG entry makes the name a PNG file's and offers the
// resolution, which comes back with the path.
TEST(QtCommonDialogs, PictureSaveOffersTheResolutionForAPngFile) {
    QTemporaryDir dir;
    QtCommonDialogs dialogs;
    const CommonDialogs::PictureSaveRequest request{
        {QStringLiteral("画像出力"), dir.path() + "/Noname.BMP",
         QStringLiteral("BMP|*.BMP;*.bmp|PNG|*.PNG;*.png"), QStringLiteral("BMP")},
        300,
        96,
        1200};
    const ModalAnswer answer =
        WhenShown<QFileDialog>(PictureSaveControls::Form, [](QFileDialog& d) {
            auto* resolution = d.findChild<QSpinBox*>(PictureSaveControls::Resolution);
            auto* name = d.findChild<QLineEdit*>("fileNameEdit");
            auto* types = d.findChild<QComboBox*>("fileTypeCombo");
            ASSERT_TRUE(resolution && name && types);
            EXPECT_EQ(types->count(), 2);
            EXPECT_EQ(resolution->value(), 300);
            EXPECT_FALSE(resolution->isEnabled());  // a bitmap is written at the screen's
            QTest::keyClick(types, Qt::Key_Down);   // the user picks the PNG entry
            EXPECT_EQ(name->text(), QStringLiteral("Noname.PNG"));
            EXPECT_TRUE(resolution->isEnabled());
            EXPECT_EQ(resolution->minimum(), 96);
            EXPECT_EQ(resolution->maximum(), 1200);
            resolution->setValue(600);
            name->setText(QStringLiteral("card"));  // typed without extension
            QMetaObject::invokeMethod(&d, "accept");
        });
    const std::optional<CommonDialogs::PictureSave> chosen = dialogs.showPictureSave(request);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, dir.path() + "/card.PNG");
    EXPECT_EQ(chosen->dotsPerInch, 600);
}

}  // namespace
