#pragma once

#include "files/UserSheet.h"

#include <QDialog>

#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class UserSheetDrawing;
struct UserSheetBook;

// The objectNames of the user sheet dialog and its controls. A number's control is named after
// the UserSheet field it edits, so that a check's problem names the control that shows it.
namespace UserSheetDialogControls {
inline constexpr char Form[] = "UserSheet";
inline constexpr char SheetList[] = "SheetList";
inline constexpr char NewSheet[] = "NewSheet";
inline constexpr char DeleteSheet[] = "DeleteSheet";
inline constexpr char Name[] = "Name";
inline constexpr char PaperSize[] = "PaperSize";
inline constexpr char CardWidth[] = "CardWidth";
inline constexpr char CardHeight[] = "CardHeight";
inline constexpr char Columns[] = "Columns";
inline constexpr char Rows[] = "Rows";
inline constexpr char MarginLeft[] = "MarginLeft";
inline constexpr char MarginTop[] = "MarginTop";
inline constexpr char PitchX[] = "PitchX";
inline constexpr char PitchY[] = "PitchY";
inline constexpr char GapX[] = "GapX";  // the gap across that the pitch leaves
inline constexpr char GapY[] = "GapY";
inline constexpr char PrintedMarks[] = "PrintedMarks";
inline constexpr char Problem[] = "Problem";
inline constexpr char Drawing[] = "Drawing";
inline constexpr char SaveSheet[] = "SaveSheet";
inline constexpr char UseSheet[] = "UseSheet";
inline constexpr char Cancel[] = "Cancel";
}  // namespace UserSheetDialogControls

// The dialog "UserSheet" of the sheet choice's "ユーザ設定": the user describes a card paper
// (name, paper, card size, columns and rows, the first card's margins, the pitches, what is
// printed with the cards) and sees it drawn to scale. Every value is checked as it is typed; the
// dialog says which value is wrong and why, and keeps such a sheet from being saved or used.
//
// Sheets are kept in `book`: "保存" stores the sheet under its name (replacing the sheet of that
// name), "削除" removes the sheet chosen in the list, and both then call `saveBook`. "このシートを
// 使う" stores the sheet and closes the dialog accepted, with chosenName() the sheet's name;
// "ｷｬﾝｾﾙ" and the close box close it rejected. The book's current sheet is the caller's to set.
class UserSheetDialog : public QDialog {
    Q_OBJECT
public:
    UserSheetDialog(UserSheetBook& book, std::function<void()> saveBook, QWidget* parent = nullptr);

    // The sheet the user chose with "このシートを使う".
    QString chosenName() const { return m_chosen; }
    // The sheet as the controls describe it now.
    const UserSheet& sheet() const { return m_sheet; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList(const QString& select);
    void showSheet(const UserSheet& sheet);
    void readControls();
    void check();
    void newSheet();
    bool store();
    void deleteSheet();
    void useSheet();

    UserSheetBook& m_book;
    std::function<void()> m_saveBook;
    UserSheet m_sheet;
    QString m_chosen;

    QListWidget* m_list;
    QLineEdit* m_name;
    QComboBox* m_paper;
    QComboBox* m_marks;
    std::map<QString, QSpinBox*> m_numbers;  // by the name of the UserSheet field
    QLabel* m_gapX;
    QLabel* m_gapY;
    QLabel* m_problem;
    UserSheetDrawing* m_drawing;
    QPushButton* m_save;
    QPushButton* m_delete;
    QPushButton* m_use;
};
