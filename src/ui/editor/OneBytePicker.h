#pragma once

#include "drawing/ImageSurface.h"

#include <QDialog>

#include <cstdint>

class PictureBox;
class QLabel;
class QLineEdit;
class QScrollBar;
struct CardItem;

// The objectNames of the one-byte character picker and its controls.
namespace OneBytePickerControls {
inline constexpr char Form[] = "AscIn";
inline constexpr char Code[] = "Label1";      // the item's font and the code
inline constexpr char Sample[] = "Picture1";  // the character, large
inline constexpr char Cancel[] = "Command1";
inline constexpr char Insert[] = "Command2";  // 決定
inline constexpr char Scroll[] = "HScroll1";  // the code, 0 to 255
}  // namespace OneBytePickerControls

// The dialog "AscIn": the user picks a character by its one-byte code, 0 to 255, sees it large
// in the item's font, style and colour, and appends it to the item editor's text box. It serves
// characters that are awkward to type, such as half-width katakana and symbols.
//
// Each showing starts at code 32, the blank. "決定" appends the character at the end of the
// text (wherever the caret stands) with setText, so the editor takes it as a change of its text;
// a code that stands for no character (a lead byte, an unassigned byte) appends nothing.
// "ｷｬﾝｾﾙ" and the close box leave the text as it was. Every way out sets `keepWorkItem`, so
// that the item editor, activated again, keeps its item with the changes made so far.
class OneBytePicker : public QDialog {
    Q_OBJECT
public:
    // `workItem`: the item whose font name, style flags and colour the preview takes; `text`:
    // the editor's text box.
    OneBytePicker(const CardItem& workItem, bool& keepWorkItem, QLineEdit& text,
                  QWidget* parent = nullptr);

    // The label for a code: "Font:" + the font name, a carriage return, "code:" + the code as
    // two upper-case hexadecimal digits ("20", "0A", "FF").
    static QString labelText(const QString& fontName, int code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void drawPreview();
    void accept() override;
    void done(int result) override;

    const CardItem& m_workItem;
    bool& m_keepWorkItem;
    QLineEdit& m_text;
    PictureBox* m_picture;
    QLabel* m_label;
    QScrollBar* m_scroll;
    ImageSurface m_surface;  // draws the preview at the screen's 96 dpi
};
