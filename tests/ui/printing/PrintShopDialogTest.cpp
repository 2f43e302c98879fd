// The print-shop command as the user goes through it: the dialog lists the line too close to the
// trim, follows a change of the finished size, and the file comes out with the marks chosen.
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "drawing/QtSurface.h"
#include "support/ModalDialogs.h"
#include "support/PdfPages.h"
#include "support/TestCards.h"
#include "support/TestProgram.h"
#include "system/AppPaths.h"
#include "ui/printing/PrintShopDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PrintShopCommand : public ::testing::Test, protected TestProgram {
protected:
    PrintShopCommand() {
        state.AppDirectory = AppDir();
        state.ConfigDirectory = dir.path() + "/";
        state.Document.ResetAllItems();
        AddTestItem(state.Document, KindText, 2, 20, QStringLiteral("端の行")).FontSize =
            Cell::integer(10);
        AddTestItem(state.Document, KindText, 20, 30, QStringLiteral("山田")).FontSize =
            Cell::integer(10);
        state.Document.EditPointer = state.Document.ItemCount;
        QtSurface surface;
        LayoutCheckedItems(state.Document, *state.Layout, surface);
        makeWindow();
    }
    QTemporaryDir dir;
};

TEST_F(PrintShopCommand, ListsTheItemsNearTheTrimAndWritesTheChosenPage) {
    using namespace PrintShopDialogControls;
    const QString target = dir.filePath(QStringLiteral("shop.pdf"));
    dialogs.chooseSavePath(target);
    QStringList listed, listedNarrow;
    QString okText;
    const ModalAnswer answer = WhenShown<QDialog>(kDialog, [&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>(kNearTrim);
        auto* width = d.findChild<QDoubleSpinBox*>(kTrimWidth);
        auto* buttons = d.findChild<QDialogButtonBox*>(kButtons);
        ASSERT_TRUE(list && width && buttons);
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        // A card 24 mm wide brings 山田 (20 mm in) within 3 mm of the right edge too.
        width->setValue(24);
        for (int i = 0; i < list->count(); ++i) listedNarrow << list->item(i)->text();
        width->setValue(91);
        okText = buttons->button(QDialogButtonBox::Ok)->text();
        d.findChild<QCheckBox*>(kMarks)->setChecked(true);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
    run("FilePrintShop");
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(listed, QStringList{QStringLiteral("項目1「端の行」 仕上がり線まで 2.0 mm")});
    ASSERT_EQ(listedNarrow.size(), 2);
    EXPECT_TRUE(listedNarrow[1].startsWith(QStringLiteral("項目2「山田」 仕上がり線から ")))
        << listedNarrow[1].toStdString();
    EXPECT_TRUE(listedNarrow[1].endsWith(QStringLiteral(" mm はみ出し")))
        << listedNarrow[1].toStdString();
    EXPECT_EQ(okText, QStringLiteral("このまま出力..."));
    ASSERT_EQ(dialogs.saveRequests().size(), 1u);
    EXPECT_EQ(dialogs.saveRequests()[0].fileName, QStringLiteral("Noname.pdf"));
    EXPECT_TRUE(prompter.messages().empty()) << prompter.texts().join('\n').toStdString();
    const PdfPages pages = PdfPages::read(target);
    EXPECT_EQ(pages.pages, 1);
    // 91 mm plus 3 mm of bleed and 12 mm for the marks on either side.
    EXPECT_NEAR(pages.firstPageSize.width(), 121, 0.01);
    EXPECT_EQ(PdfTextIn(target, 1, QRectF(0, 0, 200, 200)), QStringLiteral("端の行山田"));
}

}  // namespace
