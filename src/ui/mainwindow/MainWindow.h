#pragma once

#include <QMainWindow>
#include <QPointer>

#include "document/CardModel.h"
#include "drawing/ImageSurface.h"
#include "output/StatusText.h"
#include "pictures/PictureFinder.h"
#include "ports/PrinterList.h"
#include "printing/QtPrinter.h"
#include "ui/widgets/ActivationWatch.h"
#include "ui/widgets/WindowPositions.h"

#include <functional>
#include <memory>
#include <optional>

class CardFileDialog;
class ItemEditor;
class FilePicker;
class FormAroundCard;
class PictureBox;
class CommonDialogs;
class DocumentOpener;
class Printer;
class Prompter;
class QAction;
class QMenu;
class QToolButton;
struct AppState;
struct Preferences;

// The objectNames of the main window, its pictures and its toolbar buttons (each toolbar button
// runs the menu command named beside it).
namespace MainWindowControls {
inline constexpr char Form[] = "tavrin";
inline constexpr char Preview[] = "Picture1";
inline constexpr char Status[] = "Picture2";
inline constexpr char QuitButton[] = "Picture3";       // FileEnd
inline constexpr char FileButton[] = "Picture4";       // File_RW
inline constexpr char AddButton[] = "Picture5";        // EditAdd
inline constexpr char NextButton[] = "Picture6";       // EditPlus
inline constexpr char PreviousButton[] = "Picture7";   // EditMinas
inline constexpr char ModifyButton[] = "Picture8";     // EditEdit
inline constexpr char DeleteButton[] = "Picture9";     // EditDel
inline constexpr char PrintButton[] = "Picture10";     // prtTavrin
inline constexpr char TemplateButton[] = "Picture11";  // prtKata
inline constexpr char HelpButton[] = "Picture12";      // etcHelp
inline constexpr char SideButton[] = "Picture13";      // EditSide
}  // namespace MainWindowControls

// The program's central window "tavrin": the card at real size, the status area under it,
// the menus and the row of ten picture buttons. Every command is one QAction, named after its
// menu entry; the picture buttons and the palette trigger the same actions.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppState& state, Prompter& prompter, CommonDialogs& dialogs, DocumentOpener& opener,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    static constexpr int kVersionMajor = 1;
    static constexpr int kVersionMinor = 50;

    // The command of a menu entry name ("FileNew", "EditDel", ...), or null.
    QAction* command(const QString& name) const;

    // The start-up sequence, before the window is first shown: settings (with the defaults
    // command when the file is missing or invalid), window places, the sample card, the sheet,
    // the preview, then the palette: shown at once, or with `paletteAfterFirstPaint` as soon
    // as this window has first been painted (the program's start, so that the window it opens
    // with is painted first).
    void StartUp(QWidget& palette, bool paletteAfterFirstPaint = false);

    // Writes the settings the user changed (SettingsKey bits) over the settings file as it is
    // now, so that what another copy of the program wrote meanwhile stays; nothing changed,
    // nothing written.
    void writeSettings(unsigned changed);
    // Replaces the position file from the windows' present places; a failure is told once.
    void writePositions();
    // Writes the parts of the user sheet file the user changed (UserSheetKey bits: the sheets
    // and the current one, the printer's scale) over the file as it is now
    // (MainWindow_UserSheet.cpp).
    void writeUserSheets(unsigned changed);
    WindowPositions& positions() { return m_positions; }
    // Where the print commands print (tests give a PDF file); by default the printer chosen in
    // the printer setup, else the system's default, else a PDF file the user names.
    void setPrinterFactory(std::function<std::unique_ptr<Printer>()> factory) {
        m_printerFactory = std::move(factory);
    }
    // The printers the print commands may use: by default the system's (tests give their own).
    void setPrinterList(std::unique_ptr<PrinterList> printers) { m_printers = std::move(printers); }
    // How the program ends once quit is confirmed (tests replace it).
    void setEndProgram(std::function<void()> hook) { m_endProgram = std::move(hook); }

    void BeginBusy();
    void EndBusy();

    // Clears and redraws the preview at the card's size.
    void RedrawPreview();
    // Rewrites the status area for the item at EditPointer.
    void ShowStatus();
    // What the status area shows, line by line.
    const StatusText& statusText() const { return m_statusText; }
    const ImageSurface& previewSurface() const { return m_previewSurface; }
    // Every change of the card, as steps that can be undone.
    CardModel& model() { return m_model; }

    // The commands, as the menu entries, buttons and palette run them.
    void EditUndo();
    void EditRedo();
    void EditAdd();
    void EditEdit();
    void EditDef();
    void FileNew();
    void File_RW();
    // 上書き保存: writes the card to its own file (CardFilePath) with the checks and messages of
    // the card file dialog's write, whatever folder and name the dialog was last left at; the
    // card file dialog when the card has no file yet.
    void FileSave();
    // 名前を付けて保存...: the card file dialog, open at the card's own file when it has one.
    void FileSaveAs();
    // Reads the card data file `path` as the card file dialog's read does (the question about
    // unsaved changes, the same messages and refusals), then lays out, fits and draws the card
    // as the file command does after its dialog. A refused or failed read leaves the card, its
    // folder and its name as they were. For a card named on the command line or dropped on
    // the window; does nothing while a command runs.
    void OpenCardFile(const QString& path);
    // Appends the picture file `path` as a placed picture at its natural size with its top-left
    // corner at (xMm, yMm) on the card, as the add command would store it, and makes it the
    // current item. Refused, as the add command refuses, when the card is full.
    void AddDroppedPicture(const QString& path, double xMm, double yMm);
    void FileEnd();  // returns after No; ends the program after Yes
    void EditDel();
    void EditPlus();
    void EditMinas();
    void PickAt(Qt::MouseButton button, double xMm, double yMm);
    void FileOut();
    // The card as a print shop takes it (入稿用PDF): the finished size, trim marks and the items
    // too close to the trim in a dialog, then the file.
    void FilePrintShop();
    void prtTavrin();
    void prtKata();
    // The print preview of the card sheet; printing from it is the print command.
    void prtPreview();
    // The merge print dialog: the card printed once for every row of a table.
    void prtMerge();
    void prtSet();
    void prtPos();
    // The duplex calibration: the edge, its calibration sheet, and the back offset read on it.
    void prtDuplexCalibration();
    void prtSeet();
    void etcHelp();
    void etcNewVer();
    // 縦型カード: turns the card portrait, or back to landscape, as one step; the status line
    // tells which the card is now and its size (MainWindow_Portrait.cpp).
    void EditPortrait();
    // 表/裏: shows and edits the card's other side; no change of the card, so no step
    // (MainWindow_Side.cpp).
    void EditSide();
    // The card file dialog and the file picker, made when first asked for (again after a close
    // box discarded them), hidden, at the places the position file keeps.
    CardFileDialog& cardFileDialog();
    FilePicker& filePicker();
    // The newest-version page of this version.
    QString newestVersionAddress() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // A card data file dropped on the window is read; a picture file is placed where it drops.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Whether a command waits for the one at work (DialogBusy set): one that waits does nothing
    // when triggered then; one that runs does not look at DialogBusy.
    enum class WhileBusy { Waits, Runs };
    QAction* addCommand(QMenu* menu, const QString& name, const QString& caption,
                        void (MainWindow::*run)(), WhileBusy whileBusy);
    void addSeparator(QMenu* menu, const QString& name);
    void buildMenus();
    void buildUndoCommands(QMenu* edit);
    // The portrait switch in the edit menu, checked while the card is portrait.
    void buildPortraitCommand(QMenu* edit);
    // The side switch in the edit menu, checked while the back is shown.
    void buildSideCommand(QMenu* edit);
    // Moves the status area clear of a card taller than the window was made for.
    void fitWindowToCard();
    void buildToolbar(QWidget* central);
    bool askQuit();
    std::unique_ptr<Printer> makePrinter();
    // True, after the message, when the card has a serial number, which only a merge prints.
    bool refuseSerialNumberWithoutTable();
    // Where the print commands print, as the printer choice and the system's printers stand:
    // the chosen PDF file, the chosen printer, else the system's default printer (`name` its
    // name); nothing when there is no printer at all.
    struct PrintTarget {
        QtPrinter::Destination destination;
        QString name;  // the file's path or the printer's name
    };
    std::optional<PrintTarget> printTarget() const;
    // The printer makePrinter() would print on, and the sheet, as the print preview names them.
    QString printerCaption() const;
    QString sheetCaption() const;
    // The print preview of a document of `pages` pages on the printer and sheet of the print
    // command; `paint` draws one page on the printer device it is given (see
    // SheetPreviewDialog), `print` prints them all.
    void openSheetPreview(int pages, std::function<void(Printer&, int page)> paint,
                          std::function<void()> print);
    // Shows the item editor on `item`, standing in slot `slot` (ItemCount + 1 for a new item),
    // and waits until it hides, DialogBusy set again. The item the user made on OK; nothing
    // after Cancel or the close box. The card is not touched.
    std::optional<CardItem> runEditor(int slot, const CardItem& item);
    // Shows the spacing dialog on WorkItem, modally.
    void runSpacingDialog();
    // The preferences file's values, read at the first call (a broken file is reported then);
    // a change is written back at once.
    const Preferences& preferences();
    // Writes `changed` when it differs; a failed write says that `kept` (what changed, as the
    // user knows it) holds only for this run.
    void setPreferences(const Preferences& changed,
                        const QString& kept = QStringLiteral("PNGの解像度"));
    // Draws the status lines onto the status area.
    void paintStatus();
    // Outlines the item at EditPointer over the preview, on the screen only (what 修正 and 削除
    // act on); nothing when no item is current.
    void outlineCurrentItem();
    // What follows every use of the card file dialog, once its change is made: the fit walk
    // over the text lines as a step of its own, and the end of the busy time.
    void fitCardAfterFileCommand();
    // Where the card's pictures are looked for: the card file's folder, then the program's.
    PictureFinder pictureFinder() const;

    AppState& m_state;
    Prompter& m_prompter;
    DocumentOpener& m_opener;
    ImageSurface m_previewSurface;  // the card at real size; also measures its characters
    CardModel m_model;              // lays out on m_previewSurface
    ImageSurface m_statusSurface;
    StatusText m_statusText;
    PictureBox* m_preview = nullptr;
    PictureBox* m_status = nullptr;
    CommonDialogs& m_dialogs;
    WindowPositions m_positions;
    // The position file could not be written, and the user was told.
    bool m_positionsFailureReported = false;
    std::function<void()> m_endProgram;
    std::function<std::unique_ptr<Printer>()> m_printerFactory;
    std::unique_ptr<PrinterList> m_printers;
    bool m_ending = false;
    ActivationWatch m_activations;
    bool m_activationRedraw = false;  // the activation's redraw is running
    // Made at its first opening, kept hidden between openings, made anew after its close box.
    // Declared after m_positions: it leaves its place there when it goes.
    std::unique_ptr<ItemEditor> m_editor;
    QPointer<CardFileDialog> m_cardFileDialog;
    // The card file the card file dialog opens at when next shown (a card read from outside
    // it); empty: where the dialog was left.
    QString m_cardFileDialogAt;
    QPointer<FilePicker> m_filePicker;
    std::unique_ptr<FormAroundCard> m_formAroundCard;
};
