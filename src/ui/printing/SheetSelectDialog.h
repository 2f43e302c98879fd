#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>

class Prompter;
class QButtonGroup;
struct UserSheetBook;

// The objectNames of the sheet selection and its controls.
namespace SheetSelectControls {
inline constexpr char Form[] = "SeetSelect";
inline constexpr char UserSheets[] = "Option0";     // ユーザ設定
inline constexpr char Original[] = "Option1";       // sheet type 1
inline constexpr char Elecom[] = "Option2";         // 2
inline constexpr char A4Frames[] = "Option3";       // 3
inline constexpr char A4BlackMarks[] = "Option4";   // 4
inline constexpr char A4YellowMarks[] = "Option5";  // 5
inline constexpr char Hisago[] = "Option6";         // 6
inline constexpr char AOne[] = "Option7";           // 7
inline constexpr char Cancel[] = "Command1";
}  // namespace SheetSelectControls

// The dialog "SeetSelect": one option button per sheet type. A click on a type's button
// chooses it and hides the dialog; "ｷｬﾝｾﾙ" and the close box hide it with the type unchanged.
// Each showing marks the button of the current sheet, which is not taken as a choice.
//
// "ユーザ設定" opens the user sheet dialog on `userSheets` (`saveUserSheets` keeps them in their
// file after each change). A sheet used there becomes the book's current sheet, remembered with
// the SheetType it was chosen beside, and hides this dialog; choosing one of the seven types
// makes no user sheet current. The SheetType itself stays 1 ... 7 either way.
class SheetSelectDialog : public QDialog {
    Q_OBJECT
public:
    SheetSelectDialog(std::int16_t& sheetType, UserSheetBook& userSheets,
                      std::function<void()> saveUserSheets, Prompter& prompter,
                      QWidget* parent = nullptr);

    // The name the dialog gives the sheet of `type` (1 ... 7), without its count of cards
    // ("Ａ４用紙（枠線黒）"); empty for another type.
    static QString SheetName(int type);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void markCurrent();
    void choose(int option);

    std::int16_t& m_sheetType;
    UserSheetBook& m_userSheets;
    std::function<void()> m_saveUserSheets;
    Prompter& m_prompter;
    QButtonGroup* m_group;
};
