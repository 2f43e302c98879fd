#pragma once

#include "system/DriveList.h"

#include <QDialog>
#include <QHash>
#include <QString>

class Prompter;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The objectNames of the controls that the card file dialog and the file picker share.
namespace FileBrowsingControls {
inline constexpr char Folder[] = "Label1";  // the open folder
inline constexpr char Name[] = "Text1";
inline constexpr char Directories[] = "Dir1";
inline constexpr char Files[] = "File1";
inline constexpr char Drives[] = "Drive1";
}  // namespace FileBrowsingControls

// What the card file dialog and the file picker share: the folder label Label1, the name field
// Text1, the directory list Dir1, the file list File1 and the drive list Drive1, browsing for a
// current folder and name that the caller keeps (DataDir and DataFileName, or SelFileDir and
// SelFileName) and the flag NameEdited.
//
// The drive list offers the root, the home folder and the user's volumes (DriveList). The
// directory list shows the open folder's ancestors down from its drive's root, the open folder,
// and its subfolders one step further in; a single click opens an entry. The file list shows
// the open folder's files by name. A folder that cannot be read is reported and the previous
// folder stays open. Folders are written with a "/" at the end.
//
// Each showing reads the drives and the open folder again, puts the current name into the name
// field and takes the name picked in the file list instead (none picked: an empty name). The
// dialog only hides; the close box hides it
// too, but discards it: the caller makes it anew for its next showing.
class FileBrowsingDialog : public QDialog {
    Q_OBJECT
public:
    // The folder the directory list has open, ending in "/".
    const QString& openFolder() const { return m_openFolder; }
    // The file picked in the file list; empty when none is.
    QString pickedFile() const;
    // True once the close box has closed the dialog.
    bool isDiscarded() const { return m_discarded; }

    // Opens `folder` in the directory list and picks `name` in the file list when it is there,
    // so that the next showing starts there with that name: a card read from outside the
    // dialog is found again where it lies. A folder that cannot be read is reported and the
    // open folder stays.
    void showAt(const QString& folder, const QString& name);

    // The message for a folder that cannot be read.
    static QString unreadableFolderMessage(const QString& folder);

signals:
    // The close box closed the dialog: it is hidden and wants to be made anew.
    void discarded();

protected:
    // Starts in `startFolder` (a relative or a Windows path counts as absent), else in the
    // process's current folder, else in the root, without a message.
    FileBrowsingDialog(QString& folder, QString& name, bool& nameEdited, Prompter& prompter,
                       const QString& startFolder, QWidget* parent);

    // The current name into the name field; the open folder becomes the current folder and
    // shows in the label.
    void RefreshNameAndDir();
    // Opens the highlighted entry of the directory list, lists the open folder's files, takes
    // the picked file as the current name, RefreshNameAndDir, clears NameEdited and puts the
    // keyboard focus into the name field.
    void DirectoryStep();
    // Reads the open folder's files again and picks `name` when it is one of them.
    void refreshFiles(const QString& name);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Prompter& m_prompter;

private:
    void Dir1Click();
    void File1Click();
    void Drive1Change(int index);
    void Text1Change(const QString& text);

    // Makes `folder` the open folder of drive `driveRoot` and fills the directory list. False,
    // after reporting it, when the folder cannot be read; nothing changes then.
    bool openFolder(const QString& folder, const QString& driveRoot);
    // Fills the file list with the files of `folder`, keeping the picked file when it is the
    // same folder and the file is still there. False when the folder cannot be read.
    bool showFiles(const QString& folder);
    void fillDirectoryList(const QStringList& subfolders);
    void fillDriveList();
    void markCurrentDrive();

    QString& m_folder;
    QString& m_name;
    bool& m_nameEdited;

    QLabel* m_label1;
    QLineEdit* m_text1;
    QTreeWidget* m_dir1;
    QListWidget* m_file1;
    QComboBox* m_drive1;
    QTreeWidgetItem* m_openItem = nullptr;  // the open folder's entry in Dir1

    DriveList m_drives;
    QString m_driveRoot;   // the drive of the open folder, ending in "/"
    QString m_openFolder;  // ending in "/"
    QString m_filesFolder;
    // The folder last open on each drive, by the drive's root: where choosing the drive again
    // returns to.
    QHash<QString, QString> m_driveFolders;
    bool m_discarded = false;
};
