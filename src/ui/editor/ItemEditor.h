#pragma once

#include "document/CardItem.h"
#include "document/PlacementAids.h"
#include "drawing/ImageSurface.h"
#include "files/PreferencesFile.h"
#include "files/WindowPlacement.h"

#include <QDialog>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <vector>

class CanvasRuler;
class CommonDialogs;
class PictureBox;
class Prompter;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPainter;
class QPushButton;
class QScrollBar;
class QSpinBox;
class WindowPositions;
struct AppState;
class Cell;

// The objectNames of the item editor and its controls.
namespace ItemEditorControls {
inline constexpr char Form[] = "editmoji";
inline constexpr char Canvas[] = "Picture1";            // the card at its real size
inline constexpr char VerticalScroll[] = "VScroll1";    // moves the item down the card
inline constexpr char HorizontalScroll[] = "HScroll1";  // moves the item across the card
inline constexpr char Place[] = "Label1";               // where the item stands
inline constexpr char Text[] = "Text1";
inline constexpr char Font[] = "Command2";
inline constexpr char WidthRatio[] = "WidthRatio";  // 長体: the line's width ratio in percent
inline constexpr char Cancel[] = "Command1";
inline constexpr char Ok[] = "Command4";
inline constexpr char TopRuler[] = "RulerX";   // millimetres across the card, over the canvas
inline constexpr char SideRuler[] = "RulerY";  // millimetres down the card, beside the canvas
}  // namespace ItemEditorControls

// The item editor "editmoji": one item of the card (a line of text, a placed picture or a
// background) composed and placed on the whole card at its real size.
//
// It works on AppState::WorkItem, a copy of the item the caller hands it (setItem), drawn in
// place of that item's slot so that every change is seen among the other items. The editor
// never writes the card: OK fits a text line onto the card and leaves the finished item in
// WorkItem (EditorResult Ok) for the caller to hand to the card model; Cancel and the close box
// leave nothing (EditorResult Cancelled). Both hide the editor and leave DialogBusy set for the
// caller.
//
// A picture path typed into the text box is half a path until OK: the canvas shows its place
// as an empty frame while the file cannot be loaded, and OK reports it once, as the preview
// reports a picture it cannot load.
//
// DialogBusy is shared with the main window: while it is set the guarded handlers return at
// once, which is also what keeps the editor's own writes to its scroll bars and text box from
// being taken as the user's.
class FormAroundCard;

class ItemEditor : public QDialog {
    Q_OBJECT
public:
    ItemEditor(AppState& state, Prompter& prompter, CommonDialogs& dialogs,
               WindowPositions& positions, QWidget* parent = nullptr);
    ~ItemEditor() override;

    // What the next showings edit: `item`, standing in slot `slot` of the card (1 ... ItemCount,
    // or ItemCount + 1 for a new item, drawn after the others).
    void setItem(int slot, const CardItem& item);

    // Hourglass over the editor and DialogBusy set; the default pointer and DialogBusy clear.
    void BeginEditorBusy();
    void EndEditorBusy();
    // Clears the canvas at the card's size and draws every item, WorkItem in its slot:
    // backgrounds, then placed pictures, then text.
    void RedrawEditorCard();
    // Rewrites Label1 from WorkItem.
    void ShowEditorStatus();
    // Lays WorkItem's text out into row 0, replacing a font name the canvas refuses.
    void LayoutWorkRow();
    // The corrections OK makes to a text line that leaves the card.
    void FitTextToCard();

    // What Label1 says for `item`: position, then font or "Picture", separated by a carriage
    // return (character 13).
    static QString statusText(const CardItem& item);
    // What Label1 says now, with its carriage return.
    const QString& statusShown() const { return m_status; }
    const ImageSurface& canvas() const { return m_canvas; }
    // True once the close box has been used: the window is to be made anew for the next use.
    bool closedByBox() const { return m_closedByBox; }

    void setVisible(bool visible) override;

    // The layout aids as chosen (kept in the preferences file), and the guides shown while the
    // working item stands where a snap or an alignment put it: the line across the card its left
    // or right edge met, the line down the card its top met.
    const EditorAids& aids() const { return m_aids; }
    std::optional<double> guideAcross() const { return m_guideX; }
    std::optional<double> guideDown() const { return m_guideY; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Escape: as Cancel.
    void reject() override;
    // Arrow keys on the canvas nudge the working item; typing there goes on in the text box.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus(QMenuBar* bar);
    QAction* addEntry(QMenu* menu, const char* name, const QString& caption,
                      void (ItemEditor::*run)());
    // The editor's activation: WorkItem from the item handed over unless KeepWorkItem is set.
    void loadWorkItem();
    void ok();
    void cancel();
    void chooseFont();
    void scrollX(int value);
    void scrollY(int value);
    void scrolled(Cell& place, int value);
    void textChanged();
    void canvasPressed(Qt::MouseButton button, double xMm, double yMm);
    void canvasMoved(Qt::MouseButtons buttons, double xMm, double yMm, QPoint fromPress);
    void canvasReleased(Qt::MouseButton button, double xMm, double yMm, QPoint fromPress);
    // The pointer's distances in mm from the working item's corner (X, Y), 0 along an axis on
    // which it has not left the device pixel it was pressed on: a click without movement is no
    // drag, however the millimetres of press and release round.
    QPointF dragFromCorner(double xMm, double yMm, QPoint fromPress) const;
    void pickOneByte();
    void pickSpacing();
    // Shows a picker modally at its stored place, then activates the editor again and redraws.
    void runPicker(QDialog& picker, PlacedWindow place);
    void choosePicture();
    void naturalSize();
    void fillCard();
    // Keeps the controls under the canvas clear of a portrait card (ItemEditor_Portrait.cpp).
    void fitFormToCard();
    // QR code items (ItemEditor_QRCode.cpp): the command that makes the working item one, and
    // its sizing drag, square, from the corner to the right and downwards.
    void makeQRCode();
    void sizeQRCode(Qt::MouseButtons buttons, QPointF drag);
    void takeQRCodeSize(QPointF drag);
    // Barcode items (ItemEditor_Barcode.cpp): the commands that make the working item a JAN code
    // or a Code 128, and the sizing drag, which sets the module width from the box's width.
    void makeJANCode();
    void makeCode128();
    void makeBarcode(int kind);
    void sizeBarcode(Qt::MouseButtons buttons, QPointF drag);
    void takeBarcodeSize(QPointF drag);
    // 縦書き: the working text turns between a line and a vertical line, at the same place.
    void toggleVertical();
    // 縦中横: a vertical line sets its two-digit numbers side by side in one square, or not.
    void toggleTateChuYoko();
    // 長体 (ItemEditor_Condense.cpp): the width ratio box beside the font button, and what it
    // shows for the working item (its ratio; 100 and disabled for anything but a line).
    void buildWidthRatio(QWidget* client);
    void widthRatioChanged(int percent);
    void showWidthRatio();
    // The contact form of the QR code command (ItemEditor_VCard.cpp): a vCard as the content.
    void makeVCard();
    void showStatusText(const QString& text);
    // The check marks of 縦書き and 縦中横 as the working item is.
    void showDirectionChecks();
    // The scroll bars' positions for a place in mm: whole millimetres, halves to even.
    void showPlace(double xMm, double yMm);

    // The layout aids (ItemEditor_Aids.cpp): the menus 表示 and 配置, the rulers, the canvas
    // taking the keyboard.
    void buildAidsMenus(QMenuBar* bar);
    void buildAids(QWidget* client);
    // The overlay, the rulers and their marks as the aids and the working item are now.
    void showAids();
    void paintAids(QPainter& painter, double pixelsPerMm) const;
    void chooseGrid(double spacingMm);
    void takeAidChecks();
    void storeAids();
    // A press of the mouse at (x, y) mm: the working item's corner there, held to the card, on
    // the grid or on another item's edge as the aids say.
    void placeAt(double xMm, double yMm);
    void nudge(double dxMm, double dyMm);
    void centre(Qt::Orientation direction);
    void align(AlignedEdge edge);
    // After a command moved the working item: the bars, the card and the status line.
    void showMoved();
    // Whether the working item has a place on the card (a background has none).
    bool hasPlace() const;
    // The box the working item covers, drawn as the canvas shows it; none when nothing of it
    // is drawn.
    std::optional<QRectF> workBox() const;
    // The boxes of the card's other items, backgrounds left out.
    std::vector<QRectF> otherBoxes() const;

    AppState& m_state;
    Prompter& m_prompter;
    CommonDialogs& m_dialogs;
    WindowPositions& m_positions;

    ImageSurface m_canvas;
    PictureBox* m_picture = nullptr;
    QScrollBar* m_vscroll = nullptr;
    QScrollBar* m_hscroll = nullptr;
    QLabel* m_label = nullptr;
    QLineEdit* m_text = nullptr;
    QSpinBox* m_widthRatio = nullptr;
    QAction* m_vertical = nullptr;
    QAction* m_tateChuYoko = nullptr;
    QString m_status;
    bool m_closedByBox = false;
    // The item being edited and its slot, as setItem handed them over.
    int m_slot = 0;
    CardItem m_item;
    // The working item's text has been typed since it was loaded or chosen: a picture of it
    // that cannot be loaded is not reported before OK.
    bool m_textTyped = false;
    // The side in mm of the square outline a QR code drag shows; 0 while none is shown.
    double m_qrOutlineSide = 0;
    // The box a barcode drag shows, from the working item's corner, in mm; empty while none is.
    QSizeF m_barcodeOutline;
    std::unique_ptr<FormAroundCard> m_formAroundCard;

    EditorAids m_aids;
    std::vector<std::pair<double, QAction*>> m_gridChoices;
    QAction* m_snapToGrid = nullptr;
    QAction* m_snapToItems = nullptr;
    QAction* m_safeArea = nullptr;
    QAction* m_rulers = nullptr;
    struct NudgeKey {
        int key;
        bool shift;
        QAction* action;
    };
    std::vector<NudgeKey> m_nudgeKeys;
    CanvasRuler* m_topRuler = nullptr;
    CanvasRuler* m_sideRuler = nullptr;
    std::optional<double> m_guideX;
    std::optional<double> m_guideY;
};
