// Undo and redo of the card's changes, through the real commands and their dialogs.
#include "drawing/QtSurface.h"
#include "files/CardFileFormat.h"
#include "files/SettingsFile.h"
#include "output/Preview.h"
#include "support/FileDialogClicks.h"
#include "support/GTestPrinters.h"
#include "support/ModalDialogs.h"
#include "support/PictureFiles.h"
#include "support/RecordingOpener.h"
#include "support/ScriptedCommonDialogs.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "support/TestFiles.h"
#include "support/TestProgram.h"
#include "support/Typing.h"
#include "system/AppPaths.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/filedialogs/CardFileDialog.h"
#include "ui/filedialogs/FileBrowsingDialog.h"
#include "ui/mainwindow/CommandPalette.h"
#include "ui/mainwindow/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The card and its laid-out rows, as a user sees them.
struct Shown {
    CardDocument doc;
    std::unique_ptr<CharLayout> layout;
};

class Undo : public ::testing::Test, public TestProgram {
public:
    void SetUp() override {
        ASSERT_TRUE(m_cards.isValid());
        m_before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(cards()));
        start();
    }
    void TearDown() override { QDir::setCurrent(m_before); }

    // A fresh start of the program on the sample card, with nothing to undo.
    void start() {
        palette.reset();
        window.reset();
        state.AppDirectory = AppDir();
        state.ConfigDirectory = m_config.path() + "/";
        state.StartDir = cards();
        makeWindowAndPalette();
        window->writeSettings(
            kAllSettingsKeys);  // a previous run's settings: start-up asks nothing
        window->StartUp(*palette);
        prompter.clear();
    }

    QString cards() const { return QDir(m_cards.path()).canonicalPath() + "/"; }
    QAction* action(const char* name) { return window->command(QString::fromLatin1(name)); }

    Shown shown() const { return {state.Document, std::make_unique<CharLayout>(*state.Layout)}; }
    // The same items, the same rows for them, the same unsaved state.
    // Undone, the edit pointer is where it was before; redone, it is left on the changed item.
    void expectShown(const Shown& expected, const char* when, bool pointer = true) {
        const CardDocument& doc = state.Document;
        ASSERT_EQ(doc.ItemCount, expected.doc.ItemCount) << when;
        EXPECT_EQ(doc.Modified, expected.doc.Modified) << when;
        if (pointer) {
            EXPECT_EQ(doc.EditPointer, expected.doc.EditPointer) << when;
        }
        for (int s = 0; s <= doc.ItemCount; ++s) {
            const CardItem& item = doc.ItemTable[static_cast<std::size_t>(s)];
            EXPECT_EQ(item, expected.doc.ItemTable[static_cast<std::size_t>(s)])
                << when << ", slot " << s;
            if (s == 0 || !item.isText()) continue;
            const int n = static_cast<int>(TextCharacters(item.Text).size());
            for (int k = 0; k <= n + 1; ++k) {
                EXPECT_EQ(state.Layout->CharOffset[s][k], expected.layout->CharOffset[s][k])
                    << when << ", slot " << s << " column " << k;
            }
        }
    }

    // A card file of its own in the dialog's folder: two lines, the second wider than the card.
    void putOtherCard(const QString& name) {
        CardDocument other;
        other.ResetAllItems();
        AddTestItem(other, KindText, 5, 5, QStringLiteral("別の名刺"));
        AddTestItem(other, KindText, 80, 30, QStringLiteral("はみ出す行です"));
        WriteTestFile(cards() + name, CardFileBytes(other));
    }

    // A card file whose line sticks out by so little that condensing it to 85 % brings it in.
    void putSlightlyLongCard(const QString& name) {
        CardDocument other;
        other.ResetAllItems();
        const double characters = 7 * (other.ItemDefaults.FontSize.value() * 25.4 / 72);
        const double spacing = 6 * other.ItemDefaults.Spacing.value();
        AddTestItem(other, KindText, state.Sheet.CellWidth - (0.855 * characters + spacing), 30,
                    QStringLiteral("少しはみ出す行"));
        WriteTestFile(cards() + name, CardFileBytes(other));
    }

private:
    QTemporaryDir m_cards;
    QTemporaryDir m_config;
    QString m_before;
};

ModalAnswer editorTypesAndConfirms(const QString& typed) {
    return WhenShown<QDialog>(ItemEditorControls::Form, [typed](QDialog& d) {
        TypeText(d.findChild<QLineEdit*>(QString::fromLatin1(ItemEditorControls::Text)), typed);
        QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(ItemEditorControls::Ok)),
                          Qt::LeftButton);
    });
}

ModalAnswer editorCondensesAndConfirms(int percent) {
    return WhenShown<QDialog>(ItemEditorControls::Form, [percent](QDialog& d) {
        d.findChild<QSpinBox*>(QString::fromLatin1(ItemEditorControls::WidthRatio))
            ->setValue(percent);
        QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(ItemEditorControls::Ok)),
                          Qt::LeftButton);
    });
}

ModalAnswer fileDialogPresses(const QString& name, const char* button) {
    return WhenShown<QDialog>(CardFileDialogControls::Form, [name, button](QDialog& d) {
        clickFile(d, name);
        click(d, button);
    });
}

TEST_F(Undo, EveryChangeOfTheCardIsUndoneAndRedone) {
    putOtherCard(QStringLiteral("other.tvr"));
    struct Case {
        const char* step;  // as the undo entry names it
        int pointer;       // the current item when the change begins
        std::function<void(Undo&)> change;
    };
    const Case cases[] = {
        {"追加", 7,
         [](Undo& t) {
             const ModalAnswer a = editorTypesAndConfirms(QStringLiteral("新しい行"));
             t.run("EditAdd");
         }},
        {"修正", 2,
         [](Undo& t) {
             const ModalAnswer a = editorTypesAndConfirms(QStringLiteral("!"));
             t.run("EditEdit");
         }},
        {"修正", 1,  // the line condensed to 80 %
         [](Undo& t) {
             const ModalAnswer a = editorCondensesAndConfirms(80);
             t.run("EditEdit");
         }},
        {"削除", 3, [](Undo& t) { t.run("EditDel"); }},
        {"新規作成", 7, [](Undo& t) { t.run("FileNew"); }},
        {"位置の修正", 7,  // a read, then the line that sticks out pulled back: two steps
         [](Undo& t) {
             const ModalAnswer a =
                 fileDialogPresses(QStringLiteral("other.tvr"), CardFileDialogControls::Read);
             t.run("File_RW");
         }},
        {"位置の修正", 7,  // a read, then the line that sticks out by little condensed
         [](Undo& t) {
             t.putSlightlyLongCard(QStringLiteral("slight.tvr"));
             t.prompter.answer(Prompter::Answer::Yes);
             const ModalAnswer a =
                 fileDialogPresses(QStringLiteral("slight.tvr"), CardFileDialogControls::Read);
             t.run("File_RW");
             EXPECT_EQ(t.state.Document.ItemTable[1].Height, Cell::integer(85));
             EXPECT_EQ(t.prompter.messages().size(), 1u);
         }},
        {"挿入読込", 7,
         [](Undo& t) {
             const ModalAnswer a =
                 fileDialogPresses(QStringLiteral("other.tvr"), CardFileDialogControls::InsertRead);
             t.run("File_RW");
         }},
    };
    for (const Case& c : cases) {
        start();
        state.Document.EditPointer = static_cast<std::int16_t>(c.pointer);
        const Shown before = shown();
        EXPECT_FALSE(action("EditUndo")->isEnabled()) << c.step;
        c.change(*this);
        const Shown after = shown();
        ASSERT_TRUE(action("EditUndo")->isEnabled()) << c.step;
        EXPECT_EQ(action("EditUndo")->text(),
                  QStringLiteral("元に戻す: ") + QString::fromUtf8(c.step));

        while (action("EditUndo")->isEnabled()) run("EditUndo");
        expectShown(before, c.step);
        EXPECT_TRUE(action("EditRedo")->isEnabled()) << c.step;
        while (action("EditRedo")->isEnabled()) run("EditRedo");
        expectShown(after, c.step, false);
        EXPECT_EQ(state.DialogBusy, 0) << c.step;
    }
}

TEST_F(Undo, UndoingBackToTheSavedCardMakesItUnmodified) {
    const ModalAnswer add = editorTypesAndConfirms(QStringLiteral("一行"));
    run("EditAdd");
    EXPECT_EQ(state.Document.Modified, 1);
    run("EditUndo");
    EXPECT_EQ(state.Document.Modified, 0);  // the card as it was at start-up
    run("EditRedo");
    EXPECT_EQ(state.Document.Modified, 1);

    // Written: the saved state is now; taking the added line back makes it unsaved again.
    const ModalAnswer write = WhenShown<QDialog>(CardFileDialogControls::Form, [](QDialog& d) {
        auto* name = d.findChild<QLineEdit*>(QString::fromLatin1(FileBrowsingControls::Name));
        name->selectAll();
        TypeText(name, QStringLiteral("saved.tvr"));
        click(d, CardFileDialogControls::Write);
    });
    run("File_RW");
    ASSERT_EQ(state.Document.Modified, 0);
    ASSERT_TRUE(QFile::exists(cards() + "saved.tvr"));
    run("EditUndo");
    EXPECT_EQ(state.Document.Modified, 1);
    EXPECT_EQ(state.Document.ItemCount, 7);
    run("EditRedo");
    EXPECT_EQ(state.Document.Modified, 0);
    EXPECT_EQ(slot(8).Text, QStringLiteral("一行"));
}

TEST_F(Undo, TheEditPointerGoesToTheItemThatChanged) {
    state.Document.EditPointer = 2;
    const CardItem second = slot(2);
    run("EditDel");
    state.Document.EditPointer = 5;
    run("EditUndo");
    EXPECT_EQ(state.Document.EditPointer, 2);
    EXPECT_EQ(slot(2), second);
    EXPECT_EQ(window->statusText().lineText(0).left(5), QStringLiteral("ep= 2"));

    // Not while a command is at work.
    run("EditRedo");
    const int count = state.Document.ItemCount;
    state.DialogBusy = 1;
    run("EditUndo");
    EXPECT_EQ(state.Document.ItemCount, count);
    state.DialogBusy = 0;
    // The defaults for new items are no part of the card: undo does not bring old ones back.
    state.Document.ItemDefaults.FontSize = Cell::integer(14);
    run("EditUndo");
    EXPECT_EQ(state.Document.ItemDefaults.FontSize, Cell::integer(14));
}

// The editor and the file dialog hand back what they made and the command hands it to the card
// model: the card is not touched while they are open, the change is one step and one signal,
// every row is laid out for its item, and each cause is said once, from the confirmation on.
// (A line too long for a row is refused by the editor's OK; the item editor's tests show it.)
TEST_F(Undo, OneChangeIsOneStepOneSignalAndOneMessagePerCause) {
    const QString tooLong(128, QLatin1Char('a'));
    PictureFiles files;
    const QString logo = files.png(QStringLiteral("logo.png"), 20, 10);
    {
        // Fits on the card in tiny characters, but no layout row holds it.
        CardDocument other;
        other.ResetAllItems();
        AddTestItem(other, KindText, 5, 5, QStringLiteral("別の名刺"));
        CardItem& line = AddTestItem(other, KindText, 0, 20, tooLong);
        line.FontSize = Cell::integer(1);
        line.Spacing = Cell::integer(0);
        other.EditPointer = 1;  // not the last line that the fit correction walks over
        ASSERT_NO_FATAL_FAILURE(WriteTestFile(cards() + "long.tvr", CardFileBytes(other)));
    }
    struct Case {
        const char* name;
        const char* command;
        const char* dialog;
        std::function<void(Undo&, QDialog&)> use;  // ends with the confirming click
        QStringList said;                          // from the confirming click on
    };
    const auto confirmEditor = [](QDialog& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(ItemEditorControls::Ok)),
                          Qt::LeftButton);
    };
    const Case cases[] = {
        {"a line modified",
         "EditEdit",
         ItemEditorControls::Form,
         [&](Undo&, QDialog& d) {
             TypeText(d.findChild<QLineEdit*>(QString::fromLatin1(ItemEditorControls::Text)),
                      QStringLiteral("様"));
             confirmEditor(d);
         },
         {}},
        {"a line moved by a held arrow key",
         "EditEdit",
         ItemEditorControls::Form,
         [&](Undo&, QDialog& d) {
             // The first press and 39 repeats of the keyboard: one change when OK hands it over.
             QWidget* canvas =
                 d.findChild<QWidget*>(QString::fromLatin1(ItemEditorControls::Canvas));
             for (int i = 0; i < 40; ++i) {
                 QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), i > 0);
                 QApplication::sendEvent(canvas, &press);
             }
             confirmEditor(d);
         },
         {}},
        {"a picture added whose typed path names no file",
         "EditAdd",
         ItemEditorControls::Form,
         [&](Undo& t, QDialog& d) {
             t.dialogs.chooseOpenPath(logo);
             d.findChild<QAction*>(QStringLiteral("mnuSelPic"))->trigger();
             TypeText(d.findChild<QLineEdit*>(QString::fromLatin1(ItemEditorControls::Text)),
                      QStringLiteral("xy"));
             confirmEditor(d);
         },
         {QStringLiteral("画像ファイルが不正です。(8)\rスキップします。\r") + logo + "xy"}},
        {"a card read with a line too long for a row",
         "File_RW",
         CardFileDialogControls::Form,
         [](Undo&, QDialog& d) {
             clickFile(d, QStringLiteral("long.tvr"));
             click(d, CardFileDialogControls::Read);
         },
         {QStringLiteral("文字列が長すぎます！")}},
    };
    for (const Case& c : cases) {
        start();
        state.Document.EditPointer = 2;
        state.Document.ItemTable[2].FontSize = Cell::integer(1);  // the too-long line fits
        state.Document.ItemTable[2].Spacing = Cell::integer(0);
        const CardDocument before = state.Document;
        QSignalSpy changes(&window->model(), &CardModel::changed);
        bool untouched = false;
        {
            const ModalAnswer answer = WhenShown<QDialog>(c.dialog, [&](QDialog& d) {
                c.use(*this, d);
                untouched = SameItems(state.Document, before) &&
                            state.Document.DataFileName == before.DataFileName;
            });
            run(c.command);
        }
        EXPECT_TRUE(untouched) << c.name;
        EXPECT_EQ(window->model().undoStack().count(), 1) << c.name;
        EXPECT_EQ(changes.count(), 1) << c.name;
        EXPECT_EQ(prompter.texts(), c.said) << c.name;
        EXPECT_FALSE(SameItems(state.Document, before)) << c.name;
        StatusText status;
        ShowStatus(state.Document, status);
        for (int i = 0; i < status.lines().size(); ++i) {
            EXPECT_EQ(window->statusText().lineText(i), status.lineText(i)) << c.name << i;
        }
        // Every row that can hold its text is the layout of its item.
        CharLayout fresh;
        QtSurface measure;
        LayoutItemsQuietly(state.Document, fresh, measure);
        for (int s = 1; s <= state.Document.ItemCount; ++s) {
            const CardItem& item = slot(s);
            if (!item.isLineOfText() || TooLongForARow(item)) continue;
            const int n = static_cast<int>(TextCharacters(item.Text).size());
            for (int k = 0; k <= n + 1; ++k) {
                EXPECT_EQ(state.Layout->CharOffset[s][k], fresh.CharOffset[s][k])
                    << c.name << ", row " << s << " column " << k;
            }
        }
    }
}

}  // namespace
