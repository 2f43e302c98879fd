#pragma once

#include "ui/filedialogs/FileBrowsingDialog.h"

struct FileDialogState;

// The objectNames of the file picker and its own buttons (the rest: FileBrowsingControls).
namespace FilePickerControls {
inline constexpr char Form[] = "Sel_File";
inline constexpr char Confirm[] = "Command1";  // 確認
inline constexpr char Cancel[] = "Command4";
}  // namespace FilePickerControls

// The file picker "Sel_File" (ファイル選択): browses like the card file dialog on SelFileDir and
// SelFileName and answers with ChosenPath. "確認" takes only a name picked from the list:
// after typing it refuses with "ファイル名が編集されています", without a name with
// "ファイルが選択されていません"; otherwise ChosenPath becomes SelFileDir + SelFileName and the
// picker hides. "ｷｬﾝｾﾙ" empties ChosenPath and hides; the close box leaves it and discards the
// picker. It starts in SelFileDir, or in the process's current folder while that is empty.
class FilePicker : public FileBrowsingDialog {
    Q_OBJECT
public:
    FilePicker(FileDialogState& state, Prompter& prompter, QWidget* parent = nullptr);

private:
    void Command1Click();
    void Command4Click();

    FileDialogState& m_state;
};
