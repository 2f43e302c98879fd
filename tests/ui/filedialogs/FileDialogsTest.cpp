// The card file dialog and the file picker, used as a user uses them.
#include "document/CardDocument.h"
#include "files/FileDialogState.h"
#include "support/FileDialogClicks.h"
#include "support/GTestPrinters.h"
#include "support/ScriptedPrompter.h"
#include "support/TestCards.h"
#include "support/TestFiles.h"
#include "system/DriveList.h"
#include "ui/filedialogs/CardFileDialog.h"
#include "ui/filedialogs/FilePicker.h"
#include "ui/widgets/Twips.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Answer = Prompter::Answer;

// A folder to browse, made the process's current folder, as the dialogs start there:
//   a.tvr, b.tvr, .hidden.tvr, sub/ (c.tvr), sub/deeper/, empty/
class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The temporary folder's path may run through a symbolic link. The canonical form is what
        // the current folder reports, so paths can be compared as text. The closing slash lets
        // names be appended directly.
        m_root = QDir(m_dir.path()).canonicalPath() + "/";
        QDir d(m_root);
        ASSERT_TRUE(d.mkpath("sub/deeper"));
        ASSERT_TRUE(d.mkpath("empty"));
        for (const char* name : {"a.tvr", "b.tvr", ".hidden.tvr", "sub/c.tvr"})
            WriteTestFile(m_root + QString::fromLatin1(name));
        // Noted before the change, so that TearDown can go back to it.
        m_before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_root));
        doc.ResetAllItems();
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time QTemporaryDir deletes it.
    void TearDown() override { QDir::setCurrent(m_before); }

    QString root() const { return m_root; }
    // The drive the test's folder lies on, as the drive list has it.
    QString driveRoot() const {
        // Looked up instead of taken to be "/", because the drive list has other entries too, such
        // as the home folder, and the temporary folder may lie under one of them.
        const DriveList drives = DriveList::current();
        return drives.drives()[static_cast<std::size_t>(drives.driveOf(m_root))].Root;
    }
    QString folderName() const { return QDir(m_root).dirName(); }

    // The dialogs work on these three objects. A second dialog in the same test therefore sees the
    // names, folders and messages the first one left.
    CardDocument doc;
    FileDialogState state;
    ScriptedPrompter prompter;

private:
    QTemporaryDir m_dir;
    QString m_root;
    QString m_before;
};

TEST_F(FileDialogs, TheCardFileDialogsFormAndControls) {
    CardFileDialog dialog(doc, state, prompter);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("file"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ファイル"));
    // At 15 twips a pixel, 5640 gives exactly 376, and 3252 gives 216.8, rounded to 217.
    EXPECT_EQ(dialog.minimumSize(), QSize(376, 217));  // 5640 x 3252 twips, fixed
    EXPECT_EQ(dialog.maximumSize(), dialog.minimumSize());
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);

    struct Control {
        const char* name;
        QRect twips;
        // Null for controls that are not buttons. The cast to a push button further down relies on
        // this.
        const char* caption;  // buttons only
    };
    const Control controls[] = {
        {FileBrowsingControls::Folder, {0, 120, 3732, 372}, nullptr},
        {FileBrowsingControls::Name, {3720, 120, 1692, 396}, nullptr},
        {FileBrowsingControls::Directories, {120, 600, 2652, 1752}, nullptr},
        {FileBrowsingControls::Files, {2880, 600, 2652, 1344}, nullptr},
        {FileBrowsingControls::Drives, {2880, 2040, 2652, 360}, nullptr},
        {CardFileDialogControls::Read, {120, 2520, 1212, 612}, "読み込み"},
        {CardFileDialogControls::InsertRead, {1440, 2520, 1212, 612}, "挿入読込"},
        {CardFileDialogControls::Write, {2880, 2520, 1212, 612}, "書き込み"},
        {CardFileDialogControls::Cancel, {4320, 2520, 1212, 612}, "ｷｬﾝｾﾙ"},
    };
    for (const Control& c : controls) {
        QWidget* w = child<QWidget>(dialog, c.name);
        ASSERT_NE(w, nullptr);
        // Position and size are converted one by one. For the first button 120, 2520, 1212 and 612
        // twips become 8, 168, 81 and 41 pixels, the last two rounded up from 80.8 and 40.8.
        EXPECT_EQ(w->geometry(),
                  QRect(TwipsToPixels(c.twips.x()), TwipsToPixels(c.twips.y()),
                        TwipsToPixels(c.twips.width()), TwipsToPixels(c.twips.height())))
            << c.name;
        if (c.caption) {
            EXPECT_EQ(static_cast<QPushButton*>(w)->text(), QString::fromUtf8(c.caption));
        }
    }
    // Tests a single bit, as the alignment can carry a vertical flag as well.
    EXPECT_TRUE(child<QLabel>(dialog, FileBrowsingControls::Folder)->alignment() & Qt::AlignRight);
    EXPECT_FALSE(child<QLineEdit>(dialog, FileBrowsingControls::Name)->hasFrame());
}

TEST_F(FileDialogs, OpeningTakesTheNameFromTheFileListOnly) {
    doc.DataFileName = QStringLiteral("noname.tvr");
    // Set, like the name above, so that the showing can be seen to clear it.
    state.NameEdited = true;
    CardFileDialog dialog(doc, state, prompter);
    dialog.show();
    // Nothing is picked in the list: the default name does not survive the first opening.
    EXPECT_EQ(doc.DataFileName, QString());
    EXPECT_EQ(child<QLineEdit>(dialog, FileBrowsingControls::Name)->text(), QString());
    EXPECT_EQ(doc.DataDir, root());
    EXPECT_EQ(child<QLabel>(dialog, FileBrowsingControls::Folder)->text(), root());
    EXPECT_FALSE(state.NameEdited);
    // Asks which child holds the focus within the dialog, which does not depend on the window
    // being the active one.
    EXPECT_EQ(dialog.focusWidget(), child<QWidget>(dialog, FileBrowsingControls::Name));
    // The open folder's files by name, hidden ones left out; its ancestors from the drive's
    // root down, and its subfolders one step in.
    EXPECT_EQ(fileList(dialog), (QStringList{"a.tvr", "b.tvr"}));
    const QStringList dirs = directoryList(dialog);
    // The drive's root, the folder itself and its two subfolders make four at least. The indexing
    // below needs them, so a shorter list ends the test.
    ASSERT_GE(dirs.size(), 4);
    EXPECT_EQ(dirs.first(), QDir::cleanPath(driveRoot()));
    // An entry is indented by one space for each step below the drive's root. With five entries
    // the open folder is third and has two spaces, and both its subfolders have three. Counting
    // from the end keeps this true wherever the temporary folder lies.
    EXPECT_EQ(dirs.mid(dirs.size() - 3), (QStringList{QString(dirs.size() - 3, ' ') + folderName(),
                                                      QString(dirs.size() - 2, ' ') + "empty",
                                                      QString(dirs.size() - 2, ' ') + "sub"}));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(FileDialogs, APickedNameIsReadATypedOneOnlyWritten) {
    // Marked as changed beforehand, so that the write below can be seen to reset it.
    doc.Modified = 1;
    AddTestItem(doc, KindText, 10, 10, QStringLiteral("名刺"));
    CardFileDialog dialog(doc, state, prompter);
    dialog.show();

    clickFile(dialog, "b.tvr");
    EXPECT_EQ(doc.DataFileName, QStringLiteral("b.tvr"));
    EXPECT_EQ(child<QLineEdit>(dialog, FileBrowsingControls::Name)->text(),
              QStringLiteral("b.tvr"));
    EXPECT_FALSE(state.NameEdited);
    EXPECT_EQ(dialog.focusWidget(), child<QWidget>(dialog, FileBrowsingControls::Name));

    // One typed character: the name is the field's, and it counts as typed.
    QTest::keyClick(child<QLineEdit>(dialog, FileBrowsingControls::Name), Qt::Key_X);
    // The character lands after "b.tvr", so picking a file leaves the caret at the end of the
    // field. The document's name follows the field at each keystroke, without waiting for a
    // button.
    EXPECT_EQ(doc.DataFileName, QStringLiteral("b.tvrx"));
    EXPECT_TRUE(state.NameEdited);
    for (const char* refused : {CardFileDialogControls::Read, CardFileDialogControls::InsertRead}) {
        // The prompter collects messages, so it is emptied to let each button be judged by its
        // own.
        prompter.clear();
        click(dialog, refused);
        EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("ファイル名が編集されています")})
            << refused;
        EXPECT_TRUE(dialog.isVisible());
    }
    // Write takes the typed name without asking (no such file), hides the dialog and lists
    // the new file, picked for the next showing.
    prompter.clear();
    click(dialog, CardFileDialogControls::Write);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(doc.Modified, 0);
    EXPECT_TRUE(QFile::exists(root() + "b.tvrx"));
    dialog.show();
    EXPECT_EQ(fileList(dialog), (QStringList{"a.tvr", "b.tvr", "b.tvrx"}));
    EXPECT_EQ(doc.DataFileName, QStringLiteral("b.tvrx"));
    // The written file is now a picked one, so the read that follows is not refused.
    EXPECT_FALSE(state.NameEdited);

    // Read it back, picked: the card is replaced and the dialog hides.
    doc.ItemTable[1].Text = QStringLiteral("changed");
    // The text was changed behind the dialog's back. With the card counted as unmodified, Read is
    // expected to replace it without a message.
    doc.Modified = 0;
    click(dialog, CardFileDialogControls::Read);
    EXPECT_TRUE(prompter.messages().empty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(doc.ItemTable[1].Text, QStringLiteral("名刺"));
    // Reading also records the folder and the name in the shared state, in the same fields the
    // file picker works with.
    EXPECT_EQ(state.SelFileDir, root());
    EXPECT_EQ(state.SelFileName, QStringLiteral("b.tvrx"));

    // Insert-read names the file, appends its item and hides.
    dialog.show();
    // Nothing is clicked in the list: the file picked before the dialog was hidden is still
    // picked.
    click(dialog, CardFileDialogControls::InsertRead);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("挿入読込:") + root() + "b.tvrx"});
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(doc.ItemCount, 2);
    // Items are numbered from 1, so the appended copy is the second and the item already there
    // keeps its place.
    EXPECT_EQ(doc.ItemTable[2].Text, QStringLiteral("名刺"));
    EXPECT_EQ(doc.Modified, 1);
}

TEST_F(FileDialogs, AFolderClickOpensItAtOnce) {
    CardFileDialog dialog(doc, state, prompter);
    dialog.show();
    clickFile(dialog, "a.tvr");

    clickFolder(dialog, "sub");
    // The folder is held with a closing slash, so that a file name can follow it directly.
    EXPECT_EQ(doc.DataDir, root() + "sub/");
    EXPECT_EQ(child<QLabel>(dialog, FileBrowsingControls::Folder)->text(), root() + "sub/");
    EXPECT_EQ(fileList(dialog), QStringList{"c.tvr"});
    EXPECT_EQ(doc.DataFileName, QString());  // nothing picked in the new folder
    // Trimmed because the entry begins with the spaces that show its depth.
    EXPECT_EQ(directoryList(dialog).last().trimmed(), QStringLiteral("deeper"));
    EXPECT_EQ(dialog.focusWidget(), child<QWidget>(dialog, FileBrowsingControls::Name));

    // Up again through the ancestor's entry, then to the root of the drive.
    clickFolder(dialog, folderName());
    // The same list serves for going up, as it holds the ancestors of the open folder too.
    EXPECT_EQ(doc.DataDir, root());
    EXPECT_EQ(fileList(dialog), (QStringList{"a.tvr", "b.tvr"}));
    clickFolder(dialog, QDir::cleanPath(driveRoot()));
    // A root such as "/" already ends in a slash, and adding one as for other folders would give
    // "//".
    EXPECT_EQ(doc.DataDir, driveRoot());  // exactly one "/" at the end
    EXPECT_FALSE(doc.DataDir.endsWith("//"));
    EXPECT_EQ(child<QLabel>(dialog, FileBrowsingControls::Folder)->text(), driveRoot());
    EXPECT_EQ(directoryList(dialog).first(), QDir::cleanPath(driveRoot()));
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(FileDialogs, ChangingTheDriveKeepsTheFocus) {
    CardFileDialog dialog(doc, state, prompter);
    dialog.show();
    clickFolder(dialog, "sub");
    auto* drives = child<QComboBox>(dialog, FileBrowsingControls::Drives);
    // Changing drives needs a second entry, so with fewer there is nothing to test.
    ASSERT_GE(drives->count(), 2);  // the root and the home folder at least
    EXPECT_EQ(drives->itemText(0), QStringLiteral("/"));
    EXPECT_EQ(drives->itemText(1), QDir::homePath() + QStringLiteral(" [ホーム]"));
    const int here = drives->currentIndex();
    // The entry's data is the bare root. Its text may carry more, as the home folder's does.
    EXPECT_EQ(drives->itemData(here).toString(), driveRoot());

    // Another drive, chosen by keyboard.
    drives->setFocus();
    state.NameEdited = true;
    // Steps down unless the current drive is the last: with two drives and the second current, 2 <
    // 2 is false and the key is Up. Having two entries ensures a neighbour on one side.
    const bool down = here + 1 < drives->count();
    QTest::keyClick(drives, down ? Qt::Key_Down : Qt::Key_Up);
    const QString other = drives->itemData(drives->currentIndex()).toString();
    // If the key had not moved the selection, the checks below would be looking at the old drive,
    // so the test stops here.
    ASSERT_NE(other, driveRoot());
    EXPECT_EQ(doc.DataDir, other);
    EXPECT_EQ(child<QLabel>(dialog, FileBrowsingControls::Folder)->text(), other);
    EXPECT_EQ(doc.DataFileName, QString());
    EXPECT_FALSE(state.NameEdited);
    EXPECT_EQ(directoryList(dialog).first(), QDir::cleanPath(other));
    // A folder click moves the focus to the name field, but here it stays, so the arrow keys can
    // go on through the drives.
    EXPECT_EQ(dialog.focusWidget(), drives);

    // Back on the first drive, the folder last open there is open again.
    QTest::keyClick(drives, down ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_EQ(doc.DataDir, root() + "sub/");
    EXPECT_EQ(fileList(dialog), QStringList{"c.tvr"});
    EXPECT_EQ(dialog.focusWidget(), drives);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(FileDialogs, CancelKeepsThePickedNameAndTheFolder) {
    doc.DataFileName = QStringLiteral("noname.tvr");
    CardFileDialog dialog(doc, state, prompter);
    dialog.show();
    clickFolder(dialog, "sub");
    clickFile(dialog, "c.tvr");
    click(dialog, CardFileDialogControls::Cancel);
    EXPECT_FALSE(dialog.isVisible());
    // Cancel merely hides the dialog. Being discarded is kept for the close box, as the end of
    // this test shows.
    EXPECT_FALSE(dialog.isDiscarded());
    EXPECT_EQ(doc.DataFileName, QStringLiteral("c.tvr"));
    EXPECT_EQ(doc.DataDir, root() + "sub/");

    // The next showing is where the user left it, with the same file picked.
    dialog.show();
    EXPECT_EQ(doc.DataFileName, QStringLiteral("c.tvr"));
    EXPECT_EQ(doc.DataDir, root() + "sub/");
    EXPECT_EQ(dialog.pickedFile(), QStringLiteral("c.tvr"));

    // A typed name stays after a cancel too, but the next showing takes the picked one.
    QTest::keyClick(child<QLineEdit>(dialog, FileBrowsingControls::Name), Qt::Key_End);
    // The End key before this puts the caret behind the picked name, so the typing is appended and
    // gives "c.tvrnew.tvr".
    QTest::keyClicks(child<QLineEdit>(dialog, FileBrowsingControls::Name), "new.tvr");
    click(dialog, CardFileDialogControls::Cancel);
    EXPECT_EQ(doc.DataFileName, QStringLiteral("c.tvrnew.tvr"));
    EXPECT_TRUE(state.NameEdited);
    dialog.show();
    // Showing takes the name from the list again, which drops the typed one and its edited mark.
    EXPECT_EQ(doc.DataFileName, QStringLiteral("c.tvr"));
    EXPECT_FALSE(state.NameEdited);

    // The close box hides it as well, and discards it.
    bool discarded = false;
    QObject::connect(&dialog, &FileBrowsingDialog::discarded, [&] { discarded = true; });
    dialog.close();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(discarded);
    EXPECT_TRUE(dialog.isDiscarded());
    // Closing changes neither the pick nor the name, just as Cancel doesn't.
    EXPECT_EQ(doc.DataFileName, QStringLiteral("c.tvr"));
}

TEST_F(FileDialogs, AFolderThatCannotBeReadKeepsThePreviousOneOpen) {
    const QString message = FileBrowsingDialog::unreadableFolderMessage(root() + "sub/");
    // The two parts of the message are separated by a carriage return, not a newline.
    EXPECT_EQ(message, QStringLiteral("このフォルダは開けません。\r") + root() + "sub/");

    struct Case {
        const char* what;
        // Makes "sub" impossible to open, and the function after it undoes that for the next case.
        std::function<void()> spoil;
        std::function<void()> mend;
    };
    // A vector, since the second case is added only for some users. Mending brings back "sub" and
    // "deeper" but not c.tvr, which this test does not look for.
    std::vector<Case> cases = {
        {"gone since it was listed", [&] { QDir(root() + "sub").removeRecursively(); },
         [&] { QDir(root()).mkpath("sub/deeper"); }},
    };
    // The superuser may list any folder; for everyone else a folder can be closed to them.
    if (::geteuid() != 0)
        cases.push_back({"closed to the user", [&] { QFile::setPermissions(root() + "sub", {}); },
                         [&] {
                             // Sets the complete permissions anew. The owner needs the execute bit
                             // to enter the folder, and all three let the temporary folder be
                             // removed with its contents afterwards.
                             QFile::setPermissions(root() + "sub", QFileDevice::ReadOwner |
                                                                       QFileDevice::WriteOwner |
                                                                       QFileDevice::ExeOwner);
                         }});
    for (const Case& c : cases) {
        // A new dialog starts in the current folder, although the document still names "empty/"
        // from the case before. Otherwise a.tvr could not be clicked in the second case.
        CardFileDialog dialog(doc, state, prompter);
        dialog.show();
        clickFile(dialog, "a.tvr");
        prompter.clear();
        // Done after the showing, so that "sub" is still listed and can be clicked.
        c.spoil();
        clickFolder(dialog, "sub");
        EXPECT_EQ(prompter.texts(), QStringList{message}) << c.what;
        EXPECT_EQ(doc.DataDir, root()) << c.what;
        // The failed click must not cost the user the pick: folder, name, file list and the marked
        // entry all stay as they were before it.
        EXPECT_EQ(doc.DataFileName, QStringLiteral("a.tvr")) << c.what;
        EXPECT_EQ(fileList(dialog), (QStringList{"a.tvr", "b.tvr"})) << c.what;
        EXPECT_EQ(
            child<QTreeWidget>(dialog, FileBrowsingControls::Directories)->currentItem()->text(0),
            folderName());
        // Still usable: another file, another folder.
        clickFile(dialog, "b.tvr");
        EXPECT_EQ(doc.DataFileName, QStringLiteral("b.tvr")) << c.what;
        clickFolder(dialog, "empty");
        EXPECT_EQ(doc.DataDir, root() + "empty/") << c.what;
        c.mend();
    }
}

TEST_F(FileDialogs, TheOpenFolderVanishingWhileTheDialogIsHidden) {
    CardFileDialog dialog(doc, state, prompter);
    dialog.show();
    // Two clicks are needed, because the list shows subfolders one step deep and "deeper" appears
    // once "sub" is open.
    clickFolder(dialog, "sub");
    clickFolder(dialog, "deeper");
    dialog.hide();
    QDir(root() + "sub").removeRecursively();

    dialog.show();
    // Showing again tries the folder that was last open, and the message names that one, not the
    // parent that vanished with it.
    EXPECT_EQ(prompter.texts(),
              QStringList{FileBrowsingDialog::unreadableFolderMessage(root() + "sub/deeper/")});
    // The ancestors are still there to climb back.
    clickFolder(dialog, folderName());
    EXPECT_EQ(doc.DataDir, root());
    EXPECT_EQ(fileList(dialog), (QStringList{"a.tvr", "b.tvr"}));
}

TEST_F(FileDialogs, TheFilePickerAnswersWithAPickedPath) {
    FilePicker picker(state, prompter);
    EXPECT_EQ(picker.objectName(), QStringLiteral("Sel_File"));
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("ファイル選択"));
    // 5628 / 15 is 375.2, so this form is one pixel narrower than the card file dialog.
    EXPECT_EQ(picker.minimumSize(), QSize(375, 217));  // 5628 x 3252 twips
    EXPECT_EQ(child<QPushButton>(picker, FilePickerControls::Confirm)->text(),
              QStringLiteral("確認"));
    EXPECT_EQ(child<QPushButton>(picker, FilePickerControls::Confirm)->geometry(),
              QRect(8, 168, 81, 41));
    EXPECT_EQ(child<QPushButton>(picker, FilePickerControls::Cancel)->text(),
              QStringLiteral("ｷｬﾝｾﾙ"));
    EXPECT_EQ(child<QPushButton>(picker, FilePickerControls::Cancel)->geometry(),
              QRect(288, 168, 81, 41));
    EXPECT_EQ(child<QWidget>(picker, FileBrowsingControls::Directories)->geometry(),
              QRect(8, 40, 177, 117));

    state.SelFileName = QStringLiteral("noname.tvr");
    // A marker value: it shows below that refused confirmations leave the earlier answer alone.
    state.ChosenPath = QStringLiteral("before");
    picker.show();
    EXPECT_EQ(state.SelFileDir, root());
    // The old name goes on showing, since nothing is picked in the list yet.
    EXPECT_EQ(state.SelFileName, QString());
    click(picker, FilePickerControls::Confirm);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("ファイルが選択されていません")});
    EXPECT_TRUE(picker.isVisible());

    clickFile(picker, "a.tvr");
    QTest::keyClick(child<QLineEdit>(picker, FileBrowsingControls::Name), Qt::Key_Backspace);
    prompter.clear();
    click(picker, FilePickerControls::Confirm);
    // Backspace turned the name into "a.tv". Any edit counts, not just added characters, and the
    // picker then refuses it.
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("ファイル名が編集されています")});
    EXPECT_EQ(state.ChosenPath, QStringLiteral("before"));

    clickFolder(picker, "sub");
    // Picking a file again replaces the edited name, so this confirmation goes through.
    clickFile(picker, "c.tvr");
    click(picker, FilePickerControls::Confirm);
    EXPECT_EQ(state.ChosenPath, root() + "sub/c.tvr");
    EXPECT_FALSE(picker.isVisible());

    picker.show();
    click(picker, FilePickerControls::Cancel);
    // Cancel empties the answer, so an empty path means that nothing was chosen. The close box
    // differs and keeps the earlier path, as checked below.
    EXPECT_EQ(state.ChosenPath, QString());
    EXPECT_FALSE(picker.isVisible());

    // The close box leaves the answer as it was.
    state.ChosenPath = QStringLiteral("kept");
    picker.show();
    picker.close();
    EXPECT_TRUE(picker.isDiscarded());
    EXPECT_EQ(state.ChosenPath, QStringLiteral("kept"));
}

TEST_F(FileDialogs, TheFilePickerStartsInItsRememberedFolder) {
    struct Case {
        const char* what;
        QString selFileDir;
        QString opens;
    };
    const Case cases[] = {
        {"a folder of this machine", root() + "sub/", root() + "sub/"},
        {"none yet: the current folder", QString(), root()},
        // Read from a card written on Windows.
        {"a Windows folder: the current folder", QStringLiteral("C:\\Users\\hanako\\"), root()},
        {"a folder that has gone", root() + "gone/", root()},
    };
    for (const Case& c : cases) {
        // Set before the picker is built, because the picker settles on its folder while it is
        // being constructed.
        state.SelFileDir = c.selFileDir;
        state.SelFileName = QStringLiteral("card.tvr");
        FilePicker picker(state, prompter);
        // Checked before the showing, and the state once more after it, when the folder really
        // opened is written back in place of the unusable one.
        EXPECT_EQ(picker.openFolder(), c.opens) << c.what;
        picker.show();
        EXPECT_EQ(state.SelFileDir, c.opens) << c.what;
    }
    // Falling back to the current folder is silent, unlike the message shown when a folder that
    // was open has vanished.
    EXPECT_TRUE(prompter.messages().empty());
}

}  // namespace
