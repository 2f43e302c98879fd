/*
 * Checks that Qt's own texts come out in Japanese once its translator is installed, first on the
 * buttons of a real question box, then in the file dialog's strings.
 */
#include "support/GTestPrinters.h"
#include "support/ModalDialogs.h"
#include "ui/widgets/QtPrompter.h"
#include "ui/widgets/QtTranslations.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

TEST(QtTranslations, QtsOwnTextsAreJapanese) {
    QTranslator* japanese = InstallQtJapanese(*qApp);
    ASSERT_NE(japanese, nullptr) << "Qt's Japanese translations (qt6-translations-l10n)";

    QString yes, no, shown;
    {
        const ModalAnswer answer = WhenShown<QMessageBox>("", [&](QMessageBox& box) {
            yes = box.button(QMessageBox::Yes)->text();
            no = box.button(QMessageBox::No)->text();
            box.button(QMessageBox::No)->click();
        });
        QtPrompter().ask(QStringLiteral("終了してもいいですか？"), QStringLiteral("終了"),
                         Prompter::Answer::Yes);
    }
    // Only the start is compared, because a mnemonic can follow the word, as in はい(&Y).
    EXPECT_TRUE(yes.startsWith(QStringLiteral("はい"))) << yes.toStdString();
    EXPECT_TRUE(no.startsWith(QStringLiteral("いいえ"))) << no.toStdString();

    // The file dialog's own words.
    for (const char* text :
         {"Look in:", "&Save", "%1 already exists.\nDo you want to replace it?"}) {
        // translate() hands back the source text when it finds no entry, so a different result
        // proves that a translation was loaded.
        const QString translated = QCoreApplication::translate("QFileDialog", text);
        EXPECT_NE(translated, QString::fromLatin1(text)) << text;
    }
    QCoreApplication::removeTranslator(japanese);
    delete japanese;
}

}  // namespace
