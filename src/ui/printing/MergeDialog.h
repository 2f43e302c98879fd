#pragma once

#include "document/MergeData.h"
#include "drawing/ImageSurface.h"
#include "pictures/PictureFinder.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class CommonDialogs;
class QComboBox;
class MergedCard;
class PictureBox;
class Printer;
class Prompter;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
struct AppState;
struct MergeRun;

// The objectNames of the merge dialog and its controls.
namespace MergeDialogControls {
inline constexpr char Form[] = "Sashikomi";
inline constexpr char ChooseData[] = "Command1";
inline constexpr char DataFile[] = "Label1";    // the merge data's file name
inline constexpr char Sheet[] = "SheetChoice";  // the sheet of a workbook
inline constexpr char Columns[] = "List1";
inline constexpr char RowCount[] = "Label2";
inline constexpr char Card[] = "Picture1";  // the card with the shown row's values
inline constexpr char RowScroll[] = "HScroll1";
inline constexpr char Row[] = "Label3";        // which row the card shows
inline constexpr char PerCell[] = "Option1";   // one person a cell
inline constexpr char PerSheet[] = "Option2";  // one person a sheet
inline constexpr char FirstRow[] = "UpDown1";
inline constexpr char LastRow[] = "UpDown2";
inline constexpr char Pages[] = "Label4";
inline constexpr char Print[] = "Command4";
inline constexpr char Preview[] = "PreviewButton";
inline constexpr char Close[] = "Command5";
inline constexpr char Condense[] = "CondenseCheck";  // 長すぎる行は長体で収める
inline constexpr char CondenseMinimum[] = "CondenseMinimum";  // the least ratio, in percent
// How many cards each row wants: none, or a column of the table.
inline constexpr char CopiesColumn[] = "CopiesColumn";
}  // namespace MergeDialogControls

// The merge print dialog "Sashikomi": the card printed once for every row of a table.
//
// Command1 chooses the table (CSV or tab-separated); Label1 names it, List1 lists its columns
// and Label2 says how many rows it has. HScroll1 steps through the rows, Label3 says which one
// is shown, and Picture1 shows the card filled with that row at its real size, as the main
// window's preview draws it. Option1 prints one cell per row (rows follow each other across
// the sheet), Option2 a whole sheet per row; UpDown1 and UpDown2 give the first and last row
// printed, Label4 the number of pages. Command4 prints through the main window's printer
// choice (with its question when there is no printer), after listing every merged line that
// sticks out of the card and asking whether to print anyway; Command5 closes. PreviewButton
// shows the chosen rows' pages in the print preview (see setPreview), enabled with Command4.
// CondenseCheck condenses a merged line that would stick out of the card on the right just
// enough to end inside it, down to CondenseMinimum percent of its own ratio, in the card shown,
// the preview and the print; a line that would need less is listed as sticking out.
// CopiesColumn may name a column that says how many cards each row wants: that many cells, or as
// many whole sheets as hold them; the pages, the rows printed and the preview follow it.
// The table may also be a workbook or an address book: SheetChoice chooses a workbook's sheet
// (the first at first; disabled for a table without sheets).
class MergeDialog : public QDialog {
    Q_OBJECT
public:
    MergeDialog(AppState& state, Prompter& prompter, CommonDialogs& dialogs,
                std::function<std::unique_ptr<Printer>()> makePrinter, PictureFinder pictures,
                QWidget* parent = nullptr);
    ~MergeDialog() override;

    // Reads the table `path` and shows it. A table that cannot be read, or that lacks a column
    // the card's merge fields name, is reported and leaves the dialog as it was (with the table
    // it had, or none). True when it was read. A workbook's sheet `sheet` is read, the first
    // for an empty name.
    bool openTable(const QString& path, const QString& sheet = QString());
    // Shows the card of row `row` (from 0).
    void showRow(int row);
    // Checks and prints the chosen rows. True when pages were printed.
    bool print();

    // How PreviewButton opens the print preview: with the number of pages, a function that
    // draws one of them (from 0) as it prints, and the print command (print()).
    using PreviewOpener = std::function<void(
        int pages, std::function<void(Printer&, int page)> paint, std::function<void()> print)>;
    void setPreview(PreviewOpener open) { m_openPreview = std::move(open); }

    // The condensing the dialog starts with (the user's last choice), and what the user chose.
    void setCondenseChoice(bool on, int minimumPercent);
    bool condenseChosen() const;
    int condenseMinimumPercent() const;
    // Shows the chosen rows' pages through the preview opener.
    void preview();

    const ImageSurface& previewSurface() const { return m_surface; }
    const std::optional<MergeData>& table() const { return m_table; }

    // Closing lets go of the table and its memory.
    void done(int result) override;

private:
    void chooseTable();
    void chooseSheet(int index);
    void rangeChanged();
    // The run the controls choose; with `problem`, the message for a copies column whose values
    // cannot be printed (the run then has one card per row).
    MergeRun chosenRun(std::optional<QString>* problem = nullptr) const;
    void copiesChosen();
    void redraw();
    void releaseTable();

    AppState& m_state;
    Prompter& m_prompter;
    CommonDialogs& m_dialogs;
    std::function<std::unique_ptr<Printer>()> m_makePrinter;
    PictureFinder m_pictures;

    std::optional<MergeData> m_table;
    std::unique_ptr<MergedCard> m_card;
    ImageSurface m_surface;
    int m_row = 0;
    // A print is running: the events it lets through do not start another.
    bool m_printing = false;

    QString m_path;   // the table's file
    QString m_sheet;  // and its sheet, when it is a workbook
    QLabel* m_fileLabel = nullptr;
    QComboBox* m_sheetChoice = nullptr;
    QListWidget* m_columns = nullptr;
    QLabel* m_rowCount = nullptr;
    QScrollBar* m_rowScroll = nullptr;
    QLabel* m_rowLabel = nullptr;
    PictureBox* m_picture = nullptr;
    QRadioButton* m_perCell = nullptr;
    QRadioButton* m_perSheet = nullptr;
    QComboBox* m_copies = nullptr;
    QSpinBox* m_first = nullptr;
    QSpinBox* m_last = nullptr;
    QLabel* m_pages = nullptr;
    QCheckBox* m_condense = nullptr;
    QSpinBox* m_condenseMinimum = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_preview = nullptr;
    PreviewOpener m_openPreview;
};
