/*
 * Browses drives, folders and files and keeps the caller's folder and name in step with the picks.
 * Opening a directory entry by mouse or keyboard runs DirectoryStep, which opens the folder, lists
 * its files, takes the pick as the name and publishes the result through RefreshNameAndDir; file
 * and drive choices end in the same last steps. openFolder changes the state only after the folder
 * has been read, so the open folder, its drive and the directory list move together. The file list
 * is refilled with its signals blocked, since a selection change there would run File1Click.
 */
#include "ui/filedialogs/FileBrowsingDialog.h"

#include "fonts/FontStandIns.h"
#include "ports/Prompter.h"
#include "system/AppPaths.h"
#include "system/FolderContents.h"
#include "ui/widgets/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

namespace {

// Gives each folder one spelling, so that folders can be compared as plain strings: "/home/a/../b"
// becomes "/home/b/". A relative path is resolved against the process's current folder.
QString absoluteFolder(const QString& folder) {
    return WithTrailingSlash(QDir::cleanPath(QDir(folder).absolutePath()));
}

bool isUsablePath(const QString& folder) {
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) && !folder.contains(QLatin1Char('\\'));
}

// The folders from `root` down to `folder`, both ending in "/"; `folder` alone when it does
// not lie under `root`.
QStringList chainTo(const QString& root, const QString& folder) {
    // The "/" at the end of root matters: without it "/home/u2/" would count as lying under
    // "/home/u".
    if (!folder.startsWith(root)) return {folder};
    // Root "/home/u/" and folder "/home/u/a/b/" give "/home/u/", "/home/u/a/" and "/home/u/a/b/";
    // a folder equal to root gives root alone.
    QStringList chain{root};
    const QStringList parts = folder.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = root;
    for (const QString& part : parts) {
        path += part + QLatin1Char('/');
        chain.push_back(path);
    }
    return chain;
}

// Each directory entry keeps its full path under this role, because its text is only a name.
constexpr int kPathRole = Qt::UserRole;

}  // namespace

QString FileBrowsingDialog::unreadableFolderMessage(const QString& folder) {
    return QStringLiteral("このフォルダは開けません。") + QChar(13) + folder;
}

FileBrowsingDialog::FileBrowsingDialog(QString& folder, QString& name, bool& nameEdited,
                                       Prompter& prompter, const QString& startFolder,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_prompter(prompter),
      m_folder(folder),
      m_name(name),
      m_nameEdited(nameEdited),
      m_drives(DriveList::current()) {
    // The browsing controls are in the Windows UI font.
    QFont system(FontStandIns::familyFor(QStringLiteral("System")));
    system.setPointSizeF(10);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(FileBrowsingControls::Folder);
    // Right-aligned: a long folder keeps its last part, the one the user just opened, in view.
    m_label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_label1->setGeometry(TwipsRect(0, 120, 3732, 372));

    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(FileBrowsingControls::Name);
    m_text1->setFrame(false);
    m_text1->setGeometry(TwipsRect(3720, 120, 1692, 396));
    // textEdited, not textChanged: the dialog's own filling of the field is no typing.
    connect(m_text1, &QLineEdit::textEdited, this, &FileBrowsingDialog::Text1Change);

    m_dir1 = new QTreeWidget(this);
    m_dir1->setObjectName(FileBrowsingControls::Directories);
    m_dir1->setGeometry(TwipsRect(120, 600, 2652, 1752));
    m_dir1->setHeaderHidden(true);
    m_dir1->setRootIsDecorated(false);
    // Entries cannot be folded by the user, so fillDirectoryList has to expand them all itself.
    m_dir1->setItemsExpandable(false);
    m_dir1->setExpandsOnDoubleClick(false);
    m_dir1->setIndentation(TwipsToPixels(150));
    m_dir1->setUniformRowHeights(true);
    // A directory list indents without the tree's branch arrows: nothing here folds.
    m_dir1->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; }"));
    connect(m_dir1, &QTreeWidget::itemClicked, this, &FileBrowsingDialog::Dir1Click);
    // The filter sees the tree's key presses before the tree does; see eventFilter.
    m_dir1->installEventFilter(this);

    m_file1 = new QListWidget(this);
    m_file1->setObjectName(FileBrowsingControls::Files);
    m_file1->setGeometry(TwipsRect(2880, 600, 2652, 1344));
    m_file1->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click picks a file, also the one already picked; the arrow keys pick one too.
    connect(m_file1, &QListWidget::itemClicked, this, &FileBrowsingDialog::File1Click);
    // The signal also comes when the selection becomes empty; the test keeps that from wiping the
    // name. One mouse click may arrive through both connections, which does no harm, as File1Click
    // gives the same result twice.
    connect(m_file1, &QListWidget::itemSelectionChanged, this, [this] {
        if (!pickedFile().isEmpty()) File1Click();
    });

    m_drive1 = new QComboBox(this);
    m_drive1->setObjectName(FileBrowsingControls::Drives);
    m_drive1->setGeometry(TwipsRect(2880, 2040, 2652, 360));
    // activated comes only from a choice by the user, so markCurrentDrive can set the index
    // without starting a drive change.
    connect(m_drive1, &QComboBox::activated, this, &FileBrowsingDialog::Drive1Change);

    for (QWidget* w : {static_cast<QWidget*>(m_label1), static_cast<QWidget*>(m_text1),
                       static_cast<QWidget*>(m_dir1), static_cast<QWidget*>(m_file1),
                       static_cast<QWidget*>(m_drive1)})
        w->setFont(system);

    // Where the dialog starts; no message yet, nobody asked to look there.
    QStringList candidates;
    if (isUsablePath(startFolder)) candidates << absoluteFolder(startFolder);
    candidates << absoluteFolder(QDir::currentPath()) << QStringLiteral("/");
    // The first readable candidate wins and the rest are not tried.
    for (const QString& candidate : candidates) {
        const FolderContents contents = FolderContents::read(candidate);
        if (!contents.Readable) continue;
        // A negative index means that no listed drive holds the folder; "/" then serves as its
        // root, so that chainTo can still build the whole path.
        const int drive = m_drives.driveOf(candidate);
        m_driveRoot = drive >= 0 ? m_drives.drives()[static_cast<std::size_t>(drive)].Root
                                 : QStringLiteral("/");
        m_openFolder = candidate;
        m_driveFolders.insert(m_driveRoot, candidate);
        fillDirectoryList(contents.Folders);
        break;
    }
    // Comes after the loop because the drive to mark is found by m_driveRoot.
    fillDriveList();
    showFiles(m_openFolder);
}

QString FileBrowsingDialog::pickedFile() const {
    const QList<QListWidgetItem*> picked = m_file1->selectedItems();
    return picked.isEmpty() ? QString() : picked.front()->text();
}

void FileBrowsingDialog::RefreshNameAndDir() {
    {
        const QSignalBlocker ownWrite(m_text1);
        m_text1->setText(m_name);
    }
    // Here the caller's folder takes over the open one. Until this runs, the directory list may
    // already stand in a new folder while m_folder holds the previous one.
    m_folder = WithTrailingSlash(m_openFolder);
    m_label1->setText(m_folder);
}

void FileBrowsingDialog::DirectoryStep() {
    const QTreeWidgetItem* highlighted = m_dir1->currentItem();
    // The path is copied out because openFolder clears the tree and deletes the highlighted item.
    const QString entry = highlighted ? highlighted->data(0, kPathRole).toString() : QString();
    // No entry, or the folder already open, skips the opening and only reads the files again. The
    // entries all belong to the current drive, so its root is passed on unchanged.
    if (!entry.isEmpty() && entry != m_openFolder && !openFolder(entry, m_driveRoot)) return;
    // The folder may have become unreadable since it was opened; name, label and file list then
    // keep their old contents.
    if (!showFiles(m_openFolder)) {
        m_prompter.notify(unreadableFolderMessage(m_openFolder));
        return;
    }
    // After a change of folder nothing is picked, so the name becomes empty; a pick survives only
    // when the same folder is listed again.
    m_name = pickedFile();
    RefreshNameAndDir();
    // The name now comes from the file list and no longer from typing.
    m_nameEdited = false;
    m_text1->setFocus();
}

void FileBrowsingDialog::refreshFiles(const QString& name) {
    if (!showFiles(m_openFolder)) return;
    const QList<QListWidgetItem*> found = m_file1->findItems(name, Qt::MatchExactly);
    // When the name is not in the list, the pick that showFiles kept stays.
    if (found.isEmpty()) return;
    // Otherwise picking the entry would run File1Click, which rewrites the caller's name and moves
    // the focus.
    const QSignalBlocker ownWrite(m_file1);
    m_file1->setCurrentItem(found.front());
}

// The caller's folder and name are not written here; the next showEvent does that through
// DirectoryStep, which finds the folder open and the file picked.
void FileBrowsingDialog::showAt(const QString& folder, const QString& name) {
    const QString target = absoluteFolder(folder);
    if (target != m_openFolder) {
        const int drive = m_drives.driveOf(target);
        const QString root = drive >= 0 ? m_drives.drives()[static_cast<std::size_t>(drive)].Root
                                        : QStringLiteral("/");
        if (!openFolder(target, root)) return;
    }
    refreshFiles(name);
}

void FileBrowsingDialog::Dir1Click() { DirectoryStep(); }

void FileBrowsingDialog::File1Click() {
    m_name = pickedFile();
    RefreshNameAndDir();
    m_nameEdited = false;
    m_text1->setFocus();
}

void FileBrowsingDialog::Drive1Change(int index) {
    if (index < 0 || index >= static_cast<int>(m_drives.drives().size())) return;
    const QString root = m_drives.drives()[static_cast<std::size_t>(index)].Root;
    if (root == m_driveRoot) return;  // the same drive chosen again is no change
    // The drive's own current folder: where the user last was on it, else its root.
    QString target = m_driveFolders.value(root, root);
    // This check gives no message: a remembered folder that has gone is quietly replaced by the
    // drive's root, and only a root that cannot be read is reported, by openFolder.
    if (target != root && !FolderContents::read(target).Readable) target = root;
    if (!openFolder(target, root)) {
        // The drive list already shows the user's choice, so it is set back to the drive that is
        // still open.
        markCurrentDrive();
        return;
    }
    showFiles(m_openFolder);
    m_name = pickedFile();
    RefreshNameAndDir();
    m_nameEdited = false;
    // The focus stays where it is.
}

void FileBrowsingDialog::Text1Change(const QString& text) {
    // Each keystroke goes straight into the caller's name; the pick in the file list is left
    // alone, so the two may differ until a file or folder is chosen.
    m_name = text;
    m_nameEdited = true;
}

bool FileBrowsingDialog::openFolder(const QString& folder, const QString& driveRoot) {
    const FolderContents contents = FolderContents::read(folder);
    if (!contents.Readable) {
        m_prompter.notify(unreadableFolderMessage(folder));
        const QSignalBlocker ownWrite(m_dir1);
        // A click has already moved the highlight to the folder that failed; it goes back to the
        // one still open.
        m_dir1->setCurrentItem(m_openItem);
        return false;
    }
    m_driveRoot = driveRoot;
    m_openFolder = folder;
    // Remembers the last folder on this drive for Drive1Change.
    m_driveFolders.insert(driveRoot, folder);
    // fillDirectoryList builds its entries from m_driveRoot and m_openFolder, so both must be set
    // before it.
    fillDirectoryList(contents.Folders);
    markCurrentDrive();
    return true;
}

bool FileBrowsingDialog::showFiles(const QString& folder) {
    const FolderContents contents = FolderContents::read(folder);
    if (!contents.Readable) return false;
    // The pick must be read before the list is cleared. m_filesFolder tells whose files are
    // listed, because m_openFolder may already name the new folder.
    const QString keep = folder == m_filesFolder ? pickedFile() : QString();
    const QSignalBlocker ownWrite(m_file1);
    m_file1->clear();
    m_file1->addItems(contents.Files);
    m_filesFolder = folder;
    if (!keep.isEmpty()) {
        const QList<QListWidgetItem*> found = m_file1->findItems(keep, Qt::MatchExactly);
        if (!found.isEmpty()) m_file1->setCurrentItem(found.front());
    }
    return true;
}

void FileBrowsingDialog::fillDirectoryList(const QStringList& subfolders) {
    const QSignalBlocker ownWrite(m_dir1);
    m_dir1->clear();
    // The program's own folder icons, as its toolbar's: the style would look them up in the
    // desktop's icon theme, whose first look-up reads the theme's folders from disk (a sixth
    // of the program's start-up). Without them, the style's.
    const QString icons = AppDir() + QStringLiteral("icons/");
    const QIcon open = QFile::exists(icons + QStringLiteral("folder-open.svg"))
                           ? QIcon(icons + QStringLiteral("folder-open.svg"))
                           : style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = QFile::exists(icons + QStringLiteral("folder.svg"))
                             ? QIcon(icons + QStringLiteral("folder.svg"))
                             : style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* parent = nullptr;
    // The root becomes the top entry with its full path, the others hang one below the other with
    // their last part: with "/media/x/a/" open on drive "/media/x/", the list shows "/media/x" and
    // "a" inside it.
    for (const QString& path : chainTo(m_driveRoot, m_openFolder)) {
        const QString label = parent ? QDir(path).dirName() : QDir::cleanPath(path);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_dir1);
        item->setText(0, label);
        item->setIcon(0, open);
        item->setData(0, kPathRole, path);
        parent = item;
    }
    // After the loop, parent is the last of the chain, the open folder, and the subfolders go
    // under it.
    m_openItem = parent;
    for (const QString& name : subfolders) {
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, name);
        item->setIcon(0, closed);
        // Ends in "/" like m_openFolder, which DirectoryStep compares it with.
        item->setData(0, kPathRole, m_openFolder + name + QLatin1Char('/'));
    }
    m_dir1->expandAll();
    if (m_openItem) {
        m_dir1->setCurrentItem(m_openItem);
        // With the open folder at the top, the space below it is left for its subfolders.
        m_dir1->scrollToItem(m_openItem, QAbstractItemView::PositionAtTop);
    }
}

void FileBrowsingDialog::fillDriveList() {
    m_drives = DriveList::current();
    const QSignalBlocker ownWrite(m_drive1);
    m_drive1->clear();
    // The rows follow the order of m_drives, which lets Drive1Change use the row number as an
    // index into it.
    for (const DriveList::Drive& d : m_drives.drives()) m_drive1->addItem(d.Label, d.Root);
    markCurrentDrive();
}

void FileBrowsingDialog::markCurrentDrive() {
    const QSignalBlocker ownWrite(m_drive1);
    int index = m_drive1->findData(m_driveRoot);
    // The drive has gone (a medium taken out): the drive list shows where the folder lies.
    if (index < 0) index = m_drives.driveOf(m_openFolder);
    // An index of -1 leaves the drive list with no choice shown.
    m_drive1->setCurrentIndex(index);
}

void FileBrowsingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fillDriveList();
    // Folders made or removed while the dialog was hidden show at once.
    const FolderContents open = FolderContents::read(m_openFolder);
    // Rebuilding also puts the highlight back on the open folder; otherwise DirectoryStep below
    // would open an entry that was merely highlighted when the dialog was hidden.
    if (open.Readable) fillDirectoryList(open.Folders);
    {
        const QSignalBlocker ownWrite(m_text1);
        m_text1->setText(m_name);
    }
    DirectoryStep();
}

void FileBrowsingDialog::closeEvent(QCloseEvent* event) {
    QDialog::closeEvent(event);
    // An ignored event means that the dialog stays open, so it is not discarded.
    if (!event->isAccepted()) return;
    // Set before the signal, so that a slot asking isDiscarded() already gets true.
    m_discarded = true;
    emit discarded();
}

// The keyboard opens a highlighted folder with Enter or the space bar, as a click does.
bool FileBrowsingDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_dir1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            DirectoryStep();
            // Returning true ends the key press here, so neither the tree nor the dialog's own
            // Enter handling acts on it as well.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
