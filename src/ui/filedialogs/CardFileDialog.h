#pragma once

#include "ui/filedialogs/FileBrowsingDialog.h"

struct CardDocument;
struct FileDialogState;

// The objectNames of the card file dialog and its own buttons (the rest: FileBrowsingControls).
namespace CardFileDialogControls {
inline constexpr char Form[] = "file";
inline constexpr char Read[] = "Command1";        // 読み込み
inline constexpr char Write[] = "Command2";       // 書き込み
inline constexpr char InsertRead[] = "Command3";  // 挿入読込
inline constexpr char Cancel[] = "Command4";
}  // namespace CardFileDialogControls

// The card file dialog "file" (ファイル): the user browses to a card data file and reads it
// (読み込み), inserts its items after the last item (挿入読込) or writes the card to it
// (書き込み). DataDir and DataFileName follow the browsing. A successful operation hides the
// dialog, and so does ｷｬﾝｾﾙ; the folder, the picked file and a name chosen or typed stay for
// the next showing in the same run. A refused or failed operation leaves it open.
class CardFileDialog : public FileBrowsingDialog {
    Q_OBJECT
public:
    CardFileDialog(CardDocument& doc, FileDialogState& state, Prompter& prompter,
                   QWidget* parent = nullptr);

    // What the dialog did before it hid: nothing (cancelled), a read, an insert-read or a write.
    enum class Done { Nothing, Read, InsertRead, Write };
    Done done() const { return m_done; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Command1Click();
    void Command3Click();
    void Command2Click();

    CardDocument& m_doc;
    FileDialogState& m_state;
    Done m_done = Done::Nothing;
};
