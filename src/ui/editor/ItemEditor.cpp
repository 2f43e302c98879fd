#include "ui/editor/ItemEditor.h"

#include "document/BarcodeText.h"
#include "document/ColumnLayout.h"
#include "document/ItemKind.h"
#include "document/MergeFields.h"
#include "document/TextFit.h"
#include "document/UnprintableItems.h"
#include "output/BarcodeDrawing.h"
#include "output/CardPainter.h"
#include "output/CardSize.h"
#include "output/QRCodeDrawing.h"
#include "pictures/PictureFinder.h"
#include "pictures/PictureLoader.h"
#include "ports/CommonDialogs.h"
#include "ports/Prompter.h"
#include "ui/AppState.h"
#include "ui/editor/ItemFontChoice.h"
#include "ui/editor/OneBytePicker.h"
#include "ui/editor/SpacingDialog.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/FormAroundCard.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/QtPrompter.h"
#include "ui/widgets/ScrollBar.h"
#include "ui/widgets/Twips.h"
#include "ui/widgets/WindowPositions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The card is shown at 56.7 twips per millimetre: its real size at the screen's 96 dpi.
constexpr double kTwipsPerMm = 56.7;

// The scroll bars cover the largest card of the seven sheet types whatever sheet is chosen, and
// a user's larger card when that is the sheet.
constexpr int kScrollWidthMm = 92;
constexpr int kScrollHeightMm = 55;

// A whole millimetre for a scroll bar: the nearest, a half to the even neighbour; a value the
// bar cannot show (negative, beyond the largest card, not a number) stands at its nearest end.
int scrollPosition(double mm, int maximum) {
    const double whole = std::nearbyint(mm);
    if (!(whole > 0)) return 0;
    return whole >= maximum ? maximum : static_cast<int>(whole);
}

// Modules smaller than this are hard for a phone to read from an office print.
constexpr double kReadableModuleMm = 0.25;

// For a QR code whose modules come out smaller than that: a third status line that says so and
// names the side, rounded up to a tenth of a millimetre, that gives readable modules. It is
// short, so that it stays within the status label beside a place of two lines.
QString smallModuleNote(const CardItem& item) {
    const int modules = QRCodeModules(item.Text);
    if (modules == 0 || QRCodeSide(item) / modules >= kReadableModuleMm) return QString();
    const double side = std::ceil(kReadableModuleMm * modules * 10) / 10;
    return QStringLiteral("\r読み取りにくい：") + QString::number(side, 'g', 7) +
           QStringLiteral(" mm以上に");
}

// Why OK cannot store `work` as it stands: a line longer than a line may be, a QR code whose
// content no code holds; each says by how much. Empty when it can be stored.
QString refusalAtOk(const CardItem& work) {
    if (TooLongForARow(work)) {
        const qsizetype n = TextCharacterCount(work.Text);
        return QStringLiteral("文字列が長すぎます！\r1行は%1文字までです。%2文字多すぎます。")
            .arg(QString::number(CharLayout::kMaxCharacters),
                 QString::number(n - CharLayout::kMaxCharacters));
    }
    if (work.isQRCode()) {
        if (const int excess = QRCodeExcessBytes(work.Text); excess > 0)
            return QStringLiteral("QRコードに入りきりません。\r内容が%1バイト多すぎます。")
                .arg(excess);
    }
    // A barcode whose text holds merge fields is judged for each row when the card is merged.
    if (work.isBarcode() && MergeFieldNames(work.Text).isEmpty()) {
        if (const std::optional<BarcodeFault> fault = FindBarcodeFault(work))
            return QStringLiteral("バーコードを作れません。\r") + BarcodeFaultText(work, *fault) +
                   QStringLiteral("。");
    }
    return QString();
}

// The barcode's size and, on a third line, what the bars will carry when the check digit was
// added, or why they cannot carry the text.
QString barcodeNote(const CardItem& item) {
    const double module = BarcodeModuleMm(item);
    QString size(QLatin1Char('('));
    if (item.isJANCode()) size += QString::number(JANPercent(module)) + QStringLiteral("%, ");
    size += QString::number(module, 'g', 3) + QStringLiteral(" mm)");
    if (!MergeFieldNames(item.Text).isEmpty()) return size;
    BarcodeFault fault;
    const QString content = BarcodeContent(item, &fault);
    if (content.isEmpty()) return size + QLatin1Char('\r') + BarcodeFaultText(item, fault);
    if (item.isJANCode() && content != item.Text) return size + QStringLiteral("\r") + content;
    return size;
}

}  // namespace

ItemEditor::ItemEditor(AppState& state, Prompter& prompter, CommonDialogs& dialogs,
                       WindowPositions& positions, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_state(state),
      m_prompter(prompter),
      m_dialogs(dialogs),
      m_positions(positions),
      m_canvas(0, 0, 96) {
    setObjectName(ItemEditorControls::Form);
    setWindowTitle(QStringLiteral("文字編集"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* bar = new QMenuBar(this);
    layout->setMenuBar(bar);
    buildMenus(bar);
    buildAidsMenus(bar);
    // The controls stand at their places inside a 6072 x 5640 twip area under the menus.
    auto* client = new QWidget(this);
    client->setFixedSize(TwipsToPixels(6072), TwipsToPixels(5640));
    layout->addWidget(client);

    m_canvas.resize(5292, 3192);
    m_canvas.setLineMode(DrawingSurface::LineMode::MaskPen);
    m_picture = new PictureBox(m_canvas, client);
    m_picture->setObjectName(ItemEditorControls::Canvas);
    m_picture->move(TwipsToPixels(480), TwipsToPixels(300));
    connect(m_picture, &PictureBox::pressed, this, &ItemEditor::canvasPressed);
    connect(m_picture, &PictureBox::moved, this, &ItemEditor::canvasMoved);
    connect(m_picture, &PictureBox::released, this, &ItemEditor::canvasReleased);

    m_vscroll = new ScrollBar(Qt::Vertical, client);
    m_vscroll->setObjectName(ItemEditorControls::VerticalScroll);
    m_vscroll->setGeometry(TwipsRect(120, 120, 252, 3612));
    m_vscroll->setRange(0, kScrollHeightMm);
    m_hscroll = new ScrollBar(Qt::Horizontal, client);
    m_hscroll->setObjectName(ItemEditorControls::HorizontalScroll);
    m_hscroll->setGeometry(TwipsRect(240, 3840, 5772, 264));
    m_hscroll->setRange(0, kScrollWidthMm);
    for (QScrollBar* s : {m_vscroll, m_hscroll}) {
        s->setSingleStep(1);
        s->setPageStep(10);
    }
    connect(m_hscroll, &QScrollBar::valueChanged, this, &ItemEditor::scrollX);
    connect(m_vscroll, &QScrollBar::valueChanged, this, &ItemEditor::scrollY);

    m_label = new QLabel(client);
    m_label->setObjectName(ItemEditorControls::Place);
    m_label->setGeometry(TwipsRect(120, 4320, 2532, 732));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A proportional Japanese face at 8 pt; a place too long for one line goes on over two
    // rather than being cut off.
    QFont small(QStringLiteral("IPAPGothic"));
    small.setPointSizeF(8);
    m_label->setFont(small);
    m_label->setWordWrap(true);

    m_text = new QLineEdit(client);
    m_text->setObjectName(ItemEditorControls::Text);
    m_text->setGeometry(TwipsRect(2880, 4200, 3132, 852));
    connect(m_text, &QLineEdit::textChanged, this, &ItemEditor::textChanged);

    auto* font = new QPushButton(QStringLiteral("フォント"), client);
    font->setObjectName(ItemEditorControls::Font);
    font->setGeometry(TwipsRect(120, 5160, 1332, 372));
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), client);
    cancel->setObjectName(ItemEditorControls::Cancel);
    cancel->setGeometry(TwipsRect(2880, 5160, 1332, 372));
    auto* confirm = new QPushButton(QStringLiteral("OK"), client);
    confirm->setObjectName(ItemEditorControls::Ok);
    confirm->setGeometry(TwipsRect(4320, 5160, 1692, 372));
    // OK is the default: Enter in the text box or on a scroll bar confirms the item.
    UseEnterKey(*this, confirm);
    buildWidthRatio(client);
    connect(font, &QPushButton::clicked, this, &ItemEditor::chooseFont);
    connect(cancel, &QPushButton::clicked, this, &ItemEditor::cancel);
    connect(confirm, &QPushButton::clicked, this, &ItemEditor::ok);

    setTabOrder(m_text, confirm);
    setTabOrder(confirm, cancel);
    setTabOrder(cancel, font);
    setTabOrder(font, m_widthRatio);
    setTabOrder(m_widthRatio, m_hscroll);
    setTabOrder(m_hscroll, m_vscroll);
    buildAids(client);

    m_positions.attach(PlacedWindow::editmoji, this);
}

ItemEditor::~ItemEditor() { m_positions.detach(PlacedWindow::editmoji); }

QAction* ItemEditor::addEntry(QMenu* menu, const char* name, const QString& caption,
                              void (ItemEditor::*run)()) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, run);
    menu->addAction(action);
    return action;
}

void ItemEditor::buildMenus(QMenuBar* bar) {
    QMenu* characters = bar->addMenu(QStringLiteral("文字設定"));
    characters->setObjectName(QStringLiteral("mnuMojiIN"));
    addEntry(characters, "mnuFont", QStringLiteral("フォント選択"), &ItemEditor::chooseFont);
    addEntry(characters, "mnu1byte", QStringLiteral("1バイト文字入力"), &ItemEditor::pickOneByte);
    characters->addSeparator()->setObjectName(QStringLiteral("mnuMojiSepa"));
    addEntry(characters, "MojiKan", QStringLiteral("文字間隔設定"), &ItemEditor::pickSpacing);
    characters->addSeparator()->setObjectName(QStringLiteral("mnuVerticalSepa"));
    m_vertical =
        addEntry(characters, "mnuVertical", QStringLiteral("縦書き"), &ItemEditor::toggleVertical);
    m_tateChuYoko = addEntry(characters, "mnuTateChuYoko", QStringLiteral("縦中横"),
                             &ItemEditor::toggleTateChuYoko);
    for (QAction* option : {m_vertical, m_tateChuYoko}) option->setCheckable(true);

    QMenu* picture = bar->addMenu(QStringLiteral("画像設定"));
    picture->setObjectName(QStringLiteral("mnuPicture"));
    addEntry(picture, "mnuSelPic", QStringLiteral("画像の選択"), &ItemEditor::choosePicture);
    picture->addSeparator()->setObjectName(QStringLiteral("mnuPictureSepa"));
    addEntry(picture, "mnuSizePic", QStringLiteral("画像サイズ初期化"), &ItemEditor::naturalSize);
    addEntry(picture, "mnuSizeFull", QStringLiteral("画像サイズ最大化"), &ItemEditor::fillCard);
    addEntry(picture, "mnuQRCode", QStringLiteral("QRコード"), &ItemEditor::makeQRCode);
    addEntry(picture, "mnuVCard", QStringLiteral("QRコード（連絡先）..."), &ItemEditor::makeVCard);
    picture->addSeparator()->setObjectName(QStringLiteral("mnuBarcodeSepa"));
    addEntry(picture, "mnuJANCode", QStringLiteral("JANコード"), &ItemEditor::makeJANCode);
    addEntry(picture, "mnuCode128", QStringLiteral("Code 128"), &ItemEditor::makeCode128);
}

void ItemEditor::setItem(int slot, const CardItem& item) {
    m_slot = slot;
    m_item = item;
}

void ItemEditor::BeginEditorBusy() {
    setCursor(Qt::WaitCursor);
    m_state.DialogBusy = true;
}

void ItemEditor::EndEditorBusy() {
    unsetCursor();
    m_state.DialogBusy = false;
}

// Every showing is an activation. Closing a message box or a common dialog over the editor is
// none: only a showing and the return from a picker load.
void ItemEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitFormToCard();
    loadWorkItem();
    m_text->setFocus(Qt::OtherFocusReason);
}

void ItemEditor::setVisible(bool visible) {
    QDialog::setVisible(visible);
    // Showing a dialog hands its focus widget a tab focus, which selects a text box's whole text.
    // Typing goes on after the item's text instead; nothing is selected that a key would replace.
    if (visible) {
        m_text->deselect();
        m_text->end(false);
    }
}

void ItemEditor::loadWorkItem() {
    if (m_state.KeepWorkItem) return;
    BeginEditorBusy();
    m_state.WorkItem = m_item;
    m_textTyped = false;
    // The bars show the place rounded; X and Y keep their exact values (the change handlers
    // do nothing while busy).
    showPlace(m_state.WorkItem.X.value(), m_state.WorkItem.Y.value());
    m_text->setText(m_state.WorkItem.Text);
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
}

void ItemEditor::showPlace(double xMm, double yMm) {
    const CardSize card = CardSizeOf(m_state.Document, m_state.Sheet);
    const int width = std::max<int>(kScrollWidthMm, card.Width);
    const int height = std::max<int>(kScrollHeightMm, card.Height);
    m_vscroll->setMaximum(height);
    m_hscroll->setMaximum(width);
    m_vscroll->setValue(scrollPosition(yMm, height));
    m_hscroll->setValue(scrollPosition(xMm, width));
}

void ItemEditor::RedrawEditorCard() {
    const CardSize card = CardSizeOf(m_state.Document, m_state.Sheet);
    m_canvas.resize(card.Width * kTwipsPerMm, card.Height * kTwipsPerMm);
    if (m_state.Document.ItemCount > 0 || m_slot > 0) {
        // Pictures are looked for as the preview looks for them.
        const PictureFinder pictures(m_state.Document.DataDir, m_state.AppDirectory);
        CardPainter painter(m_state.Document, *m_state.Layout, m_canvas, m_prompter, pictures);
        CardPainter::Job job;
        job.order = CardPainter::Order::EditorCanvas;
        job.cardWidth = card.Width;
        job.cardHeight = card.Height;
        job.workSlot = m_slot;
        job.workItem = &m_state.WorkItem;
        job.quietWorkPicture = m_textTyped;
        job.layoutWorkItem = [this] { LayoutWorkRow(); };
        job.pictureReports = &m_state.ReportedPictures;
        painter.paint(job);
    }
    m_picture->refresh();
    showAids();
}

void ItemEditor::LayoutWorkRow() {
    // A line too long for its row is laid out as far as the row holds, without a word at every
    // keystroke: OK says what is wrong, once.
    CardItem& work = m_state.WorkItem;
    m_canvas.setFontSize(work.FontSize.value());
    if (!m_canvas.setFontName(work.FontName)) {
        m_prompter.notify(QStringLiteral("フォント名が不正です。(") + QString::number(m_slot) +
                          QStringLiteral(")\rデフォルトフォントに置換します。"));
        work.FontName = m_state.Document.ItemDefaults.FontName;
        m_canvas.setFontName(work.FontName);  // refused too: the current font stays
    }
    LayoutLine(*m_state.Layout, 0, work, m_canvas);
}

QString ItemEditor::statusText(const CardItem& item) {
    const ItemKind* kind = FindItemKind(item);
    const bool position = !kind || kind->showsPosition;
    const QString x = position ? item.X.generalText() : QStringLiteral("0");
    const QString y = position ? item.Y.generalText() : QStringLiteral("0");
    const QString place = QStringLiteral("x:") + x + QStringLiteral(" mm     y:") + y +
                          QStringLiteral(" mm    ") + QLatin1Char('\r');
    if (item.isVertical())
        return place + kind->editorCaption + QStringLiteral(" Font:") + item.FontName +
               QLatin1Char('(') + item.FontSize.generalText() + QLatin1Char(')');
    if (item.isText()) {
        // A condensed line says its ratio after its font.
        const QString ratio = item.widthRatio() < 1
                                  ? QStringLiteral(" 長体") +
                                        QString::number(item.widthPercent(), 'g', 7) +
                                        QLatin1Char('%')
                                  : QString();
        return place + QStringLiteral("Font:") + item.FontName + QLatin1Char('(') +
               item.FontSize.generalText() + QLatin1Char(')') + ratio;
    }
    if (item.isQRCode())
        return place + kind->editorCaption + QLatin1Char('(') +
               QString::number(QRCodeSide(item), 'g', 7) + QStringLiteral(" mm)") +
               smallModuleNote(item);
    if (item.isBarcode()) return place + kind->editorCaption + barcodeNote(item);
    if (kind) return place + kind->editorCaption;
    return place;
}

void ItemEditor::ShowEditorStatus() {
    showStatusText(statusText(m_state.WorkItem));
    showDirectionChecks();
    showWidthRatio();
}

void ItemEditor::showDirectionChecks() {
    const CardItem& work = m_state.WorkItem;
    m_vertical->setChecked(work.isVertical());
    m_tateChuYoko->setChecked(work.isTateChuYoko());
}

void ItemEditor::showStatusText(const QString& text) {
    m_status = text;
    // A coordinate, its number and its unit stay together when the place needs two lines.
    QString shown = QtPrompter::displayText(text);
    shown.replace(QStringLiteral(" mm"), QStringLiteral("\u00A0mm"));
    shown.replace(QStringLiteral(":"), QStringLiteral(":\u2060"));
    m_label->setText(shown);
}

void ItemEditor::FitTextToCard() {
    const CardSize card = CardSizeOf(m_state.Document, m_state.Sheet);
    FitTextItem(m_state.WorkItem, card.Width, card.Height, m_canvas, m_prompter,
                [] { QApplication::processEvents(); });
}

void ItemEditor::ok() {
    if (m_state.DialogBusy) return;
    BeginEditorBusy();
    CardItem& work = m_state.WorkItem;
    // Nothing is corrected or stored before the item can be: the editor stays open as it was.
    if (const QString refusal = refusalAtOk(work); !refusal.isEmpty()) {
        m_prompter.notify(refusal);
        EndEditorBusy();
        return;
    }
    if (work.isLineOfText()) FitTextToCard();
    if (work.isPicture() || work.isBackground() || work.isQRCode() || work.isBarcode())
        work.FontName = m_state.Document.ItemDefaults.FontName;
    // The typed path is finished now: drawn once more, a picture that cannot be loaded is
    // reported, and the preview that shows the stored item does not report it again.
    if (m_textTyped && (work.isPicture() || work.isBackground())) {
        m_textTyped = false;
        RedrawEditorCard();
    }
    // The caller stores WorkItem through the card model, which lays it out.
    m_state.EditorResult = EditorOutcome::Ok;
    done(Accepted);
}

void ItemEditor::cancel() {
    if (m_state.DialogBusy) return;
    BeginEditorBusy();
    m_state.EditorResult = EditorOutcome::Cancelled;
    done(Rejected);
}

void ItemEditor::reject() { cancel(); }

void ItemEditor::closeEvent(QCloseEvent* event) {
    cancel();
    // The window goes in any case; the next opening makes it anew.
    m_closedByBox = true;
    event->accept();
    if (isVisible()) done(Rejected);
}

void ItemEditor::chooseFont() {
    CardItem& work = m_state.WorkItem;
    if (!work.isLineOfText()) return;
    FontChoice font = ItemFontChoice(work);
    // A cancelled dialog hands back nothing: all seven values stay, typed as they were.
    if (m_dialogs.showFont(font)) TakeFontChoice(work, font);
    ShowEditorStatus();
    RedrawEditorCard();
    m_text->setFocus();
}

void ItemEditor::scrollX(int value) { scrolled(m_state.WorkItem.X, value); }

void ItemEditor::scrollY(int value) { scrolled(m_state.WorkItem.Y, value); }

void ItemEditor::scrolled(Cell& place, int value) {
    if (m_state.DialogBusy) return;
    BeginEditorBusy();
    place = Cell::integer(static_cast<std::int16_t>(value));
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
}

void ItemEditor::textChanged() {
    if (m_state.DialogBusy) return;
    BeginEditorBusy();
    m_state.WorkItem.Text = m_text->text();
    m_textTyped = true;
    RedrawEditorCard();
    // A QR code's content decides the size of its modules, a barcode's whether it can be made:
    // the status line judges both.
    if (m_state.WorkItem.isQRCode() || m_state.WorkItem.isBarcode()) ShowEditorStatus();
    EndEditorBusy();
}

void ItemEditor::canvasPressed(Qt::MouseButton button, double xMm, double yMm) {
    if (m_state.DialogBusy) return;
    if (button == Qt::RightButton) {
        ok();
        return;
    }
    BeginEditorBusy();
    placeAt(xMm, yMm);
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
}

QPointF ItemEditor::dragFromCorner(double xMm, double yMm, QPoint fromPress) const {
    const CardItem& work = m_state.WorkItem;
    return QPointF(fromPress.x() == 0 ? 0 : xMm - work.X.value(),
                   fromPress.y() == 0 ? 0 : yMm - work.Y.value());
}

// A sizing drag of a placed picture: the outline of the new size follows the mouse, drawn in
// invert mode so that drawing it again takes it away; the card is redrawn only at the release.
void ItemEditor::canvasMoved(Qt::MouseButtons buttons, double xMm, double yMm, QPoint fromPress) {
    CardItem& work = m_state.WorkItem;
    const QPointF drag = dragFromCorner(xMm, yMm, fromPress);
    if (work.isQRCode()) return sizeQRCode(buttons, drag);
    if (work.isBarcode()) return sizeBarcode(buttons, drag);
    if (!(buttons & Qt::LeftButton) || !work.isPicture()) return;
    const double dx = drag.x();
    const double dy = drag.y();
    if (dx == 0 || dy == 0) return;
    const DrawingSurface::LineMode mode = m_canvas.lineMode();
    m_canvas.setLineMode(DrawingSurface::LineMode::Invert);
    const double x = work.X.value();
    const double y = work.Y.value();
    if (work.Width().value() != 0 || work.Height.value() != 0)
        m_canvas.drawRect(x, y, x + work.Width().value(), y + work.Height.value(), 0);
    work.Width() = Cell::single(static_cast<float>(dx));
    work.Height = Cell::single(static_cast<float>(dy));
    m_canvas.drawRect(x, y, x + dx, y + dy, 0);
    m_canvas.setLineMode(mode);
    m_picture->refresh();
}

void ItemEditor::canvasReleased(Qt::MouseButton button, double xMm, double yMm, QPoint fromPress) {
    (void)button;
    CardItem& work = m_state.WorkItem;
    const QPointF drag = dragFromCorner(xMm, yMm, fromPress);
    if (work.isQRCode()) return takeQRCodeSize(drag);
    if (work.isBarcode()) return takeBarcodeSize(drag);
    if (!work.isPicture() || !isVisible()) return;
    BeginEditorBusy();
    if (drag.x() != 0 && drag.y() != 0) {
        work.Width() = Cell::single(static_cast<float>(drag.x()));
        work.Height = Cell::single(static_cast<float>(drag.y()));
    }
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
}

void ItemEditor::pickOneByte() {
    if (m_state.DialogBusy || !m_state.WorkItem.isLineOfText()) return;
    OneBytePicker picker(m_state.WorkItem, m_state.KeepWorkItem, *m_text, this);
    runPicker(picker, PlacedWindow::AscIn);
}

void ItemEditor::pickSpacing() {
    if (m_state.DialogBusy || !m_state.WorkItem.isLineOfText()) return;
    SpacingDialog picker(m_state.WorkItem, m_state.KeepWorkItem, this);
    runPicker(picker, PlacedWindow::MojKan);
}

void ItemEditor::runPicker(QDialog& picker, PlacedWindow place) {
    m_positions.attach(place, &picker);
    picker.exec();
    m_positions.detach(place);
    loadWorkItem();  // the editor is active again; the picker has set KeepWorkItem
    BeginEditorBusy();
    RedrawEditorCard();
    EndEditorBusy();
}

void ItemEditor::choosePicture() {
    if (m_state.DialogBusy) return;
    BeginEditorBusy();
    CommonDialogs::OpenRequest request;
    request.title = QStringLiteral("画像ファイルの設定");
    request.fileName = QStringLiteral("*.*");
    request.filter = QStringLiteral("画像ファイル|") + PictureLoader::filePatterns() +
                     QStringLiteral("|すべてのファイル|*");
    const std::optional<QString> chosen = m_dialogs.showOpen(request);
    if (!chosen || chosen->isEmpty() || *chosen == QStringLiteral("*.*")) {
        m_prompter.notify(QStringLiteral("Cancel"));
        EndEditorBusy();
        return;
    }
    CardItem& work = m_state.WorkItem;
    work.Text = *chosen;
    work.Kind = Cell::integer(KindPicture);
    for (int column = 1; column < CardItem::kNumberColumns; ++column)
        work.number(column) = Cell::integer(0);
    work.FontName = m_state.Document.ItemDefaults.FontName;
    m_text->setText(work.Text);
    m_textTyped = false;  // a chosen file is reported at once
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
}

void ItemEditor::naturalSize() {
    CardItem& work = m_state.WorkItem;
    if (!work.isPicture() && !work.isBackground()) return;
    BeginEditorBusy();
    work.Kind = Cell::integer(KindPicture);
    work.Width() = Cell::integer(0);
    work.Height = Cell::integer(0);
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
}

void ItemEditor::fillCard() {
    CardItem& work = m_state.WorkItem;
    if (!work.isPicture()) {
        m_prompter.notify(QStringLiteral("画像を指定してください"));
        return;
    }
    BeginEditorBusy();
    work.Kind = Cell::integer(KindBackground);
    RedrawEditorCard();
    ShowEditorStatus();
    EndEditorBusy();
}
