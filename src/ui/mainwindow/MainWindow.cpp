/*
 * Builds the main window, its menus and its toolbar, keeps the two pictures in step with the card,
 * and handles new card and quit. Commands are QActions found by objectName, which is how the
 * toolbar reaches them, so the menus are built first. Card changes go through m_model, whose
 * changed signal rewrites the status text and then redraws the preview. DialogBusy holds back the
 * commands registered as waiting, and m_ending lets the window close without a second question.
 */
#include "ui/mainwindow/MainWindow.h"

#include "output/Preview.h"
#include "ports/Prompter.h"
#include "printing/QtPrinterList.h"
#include "ui/AppState.h"
#include "ui/editor/ItemEditor.h"
#include "ui/widgets/FormAroundCard.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/SvgFileIcon.h"
#include "ui/widgets/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMenuBar>
#include <QToolButton>

namespace {

struct ToolbarButton {
    const char* control;
    int leftTwips;
    const char* icon;     // file in the program's icons folder
    const char* command;  // menu entry it runs
};

// Buttons are 408 twips wide, so a step from 120 to 540 leaves a gap of 12, while 540 to 1100
// leaves 152 and sets a group apart.
constexpr ToolbarButton kToolbar[] = {
    {MainWindowControls::QuitButton, 120, "quit", "FileEnd"},
    {MainWindowControls::FileButton, 540, "file", "File_RW"},
    {MainWindowControls::AddButton, 1100, "add", "EditAdd"},
    {MainWindowControls::NextButton, 1520, "next", "EditPlus"},
    {MainWindowControls::PreviousButton, 1940, "previous", "EditMinas"},
    {MainWindowControls::ModifyButton, 2360, "modify", "EditEdit"},
    {MainWindowControls::DeleteButton, 2780, "delete", "EditDel"},
    {MainWindowControls::PrintButton, 3320, "print", "prtTavrin"},
    {MainWindowControls::TemplateButton, 3720, "template", "prtKata"},
    {MainWindowControls::HelpButton, 4356, "help", "etcHelp"},
};

}  // namespace

// m_model takes a reference to m_previewSurface, which is declared before it and so already
// exists. state.Layout is dereferenced here and must be set before the window is made.
MainWindow::MainWindow(AppState& state, Prompter& prompter, CommonDialogs& dialogs,
                       DocumentOpener& opener, QWidget* parent)
    : QMainWindow(parent),
      m_state(state),
      m_prompter(prompter),
      m_opener(opener),
      m_model(state.Document, *state.Layout, m_previewSurface, prompter),
      m_dialogs(dialogs),
      m_printers(std::make_unique<QtPrinterList>()) {
    setObjectName(MainWindowControls::Form);
    setWindowTitle(QStringLiteral("タヴリン"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    QFont font(QStringLiteral("IPAMincho"));
    font.setPointSizeF(12);
    setFont(font);

    // Only the default; setEndProgram can replace it later.
    m_endProgram = [] { QApplication::quit(); };

    auto* central = new QWidget(this);
    // The client area of a 5544 x 5148 twip window, down to the status area's bottom edge.
    central->setFixedSize(TwipsToPixels(5544), TwipsToPixels(3840 + 1212 + 120));
    setCentralWidget(central);

    // The order matters: buildToolbar fetches its actions with command(), which finds nothing
    // until buildMenus has created them.
    buildMenus();
    buildToolbar(central);

    m_previewSurface.resize(5292, 3252);
    m_preview = new PictureBox(m_previewSurface, central);
    m_preview->setObjectName(MainWindowControls::Preview);
    m_preview->move(TwipsToPixels(120), TwipsToPixels(480));
    connect(m_preview, &PictureBox::pressed, this, &MainWindow::PickAt);

    m_statusSurface.resize(5292, 1212);
    m_status = new PictureBox(m_statusSurface, central);
    m_status->setObjectName(MainWindowControls::Status);
    // The preview ends at 480 + 3252 = 3732 twips, which leaves 108 above the status area.
    m_status->move(TwipsToPixels(120), TwipsToPixels(3840));

    // Taken after the menus and the fixed central widget are in place, so that the hint covers
    // both.
    setFixedSize(sizeHint());
    setAcceptDrops(true);  // card files and pictures
    m_positions.attach(PlacedWindow::tavrin, this);
}

// Defined here, where ItemEditor and FormAroundCard are complete types; the header only declares
// them, and unique_ptr needs the full type to delete its object.
MainWindow::~MainWindow() = default;

// Searches all descendants, so it also finds the named separators, which are QActions of the
// menus. Names have to stay unique among actions, or the caller may get another one.
QAction* MainWindow::command(const QString& name) const { return findChild<QAction*>(name); }

// The action belongs to the window, not to the menu, and is returned so that the caller can add
// shortcuts or follow its state.
QAction* MainWindow::addCommand(QMenu* menu, const QString& name, const QString& caption,
                                void (MainWindow::*run)(), WhileBusy whileBusy) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, run, whileBusy] {
        // The busy test is made at each trigger and not through the enabled state, so it holds for
        // menu, shortcut, toolbar and palette alike. A waiting command is dropped silently, not
        // queued.
        if (whileBusy == WhileBusy::Waits && m_state.DialogBusy) return;
        (this->*run)();
    });
    menu->addAction(action);
    return action;
}

void MainWindow::addSeparator(QMenu* menu, const QString& name) {
    menu->addSeparator()->setObjectName(name);
}

// The order of the calls is the order of the entries. The objectNames are keys for the toolbar and
// the palette: a name changed here alone cuts their buttons off from the command.
void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addCommand(file, QStringLiteral("File_RW"), QStringLiteral("ファイル(&F)"),
               &MainWindow::File_RW, WhileBusy::Waits);
    addCommand(file, QStringLiteral("FileNew"), QStringLiteral("新規作成(&N)"),
               &MainWindow::FileNew, WhileBusy::Waits);
    addCommand(file, QStringLiteral("FileSave"), QStringLiteral("上書き保存"),
               &MainWindow::FileSave, WhileBusy::Waits)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    addCommand(file, QStringLiteral("FileSaveAs"), QStringLiteral("名前を付けて保存..."),
               &MainWindow::FileSaveAs, WhileBusy::Waits)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    addSeparator(file, QStringLiteral("FileSpace"));
    addCommand(file, QStringLiteral("FileOut"), QStringLiteral("画像出力"), &MainWindow::FileOut,
               WhileBusy::Waits);
    addCommand(file, QStringLiteral("FilePrintShop"), QStringLiteral("入稿用PDF出力..."),
               &MainWindow::FilePrintShop, WhileBusy::Waits);
    addSeparator(file, QStringLiteral("FileSepa"));
    addCommand(file, QStringLiteral("FileEnd"), QStringLiteral("終了(&E)"), &MainWindow::FileEnd,
               WhileBusy::Runs);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    edit->setObjectName(QStringLiteral("mnuEdit"));
    buildUndoCommands(edit);
    addCommand(edit, QStringLiteral("EditAdd"), QStringLiteral("入力(&I)"), &MainWindow::EditAdd,
               WhileBusy::Waits);
    addCommand(edit, QStringLiteral("EditMinas"), QStringLiteral("編集ポインタ(ー)(&B)"),
               &MainWindow::EditMinas, WhileBusy::Runs);
    addCommand(edit, QStringLiteral("EditEdit"), QStringLiteral("修正(&E)"), &MainWindow::EditEdit,
               WhileBusy::Waits);
    addCommand(edit, QStringLiteral("EditPlus"), QStringLiteral("編集ポインタ(＋)(&N)"),
               &MainWindow::EditPlus, WhileBusy::Runs);
    addCommand(edit, QStringLiteral("EditDel"), QStringLiteral("削除(&D)"), &MainWindow::EditDel,
               WhileBusy::Waits);
    buildPortraitCommand(edit);
    buildSideCommand(edit);
    addSeparator(edit, QStringLiteral("MenuSepa"));
    addCommand(edit, QStringLiteral("EditDef"), QStringLiteral("デフォルト値の設定(&S)"),
               &MainWindow::EditDef, WhileBusy::Waits);

    QMenu* print = menuBar()->addMenu(QStringLiteral("印刷(&P)"));
    print->setObjectName(QStringLiteral("mnuPrt"));
    addCommand(print, QStringLiteral("prtTavrin"), QStringLiteral("ベルノ(&P)"),
               &MainWindow::prtTavrin, WhileBusy::Runs);
    addCommand(print, QStringLiteral("prtKata"), QStringLiteral("型紙印刷(&K)"),
               &MainWindow::prtKata, WhileBusy::Runs);
    addCommand(print, QStringLiteral("prtPreview"), QStringLiteral("印刷プレビュー"),
               &MainWindow::prtPreview, WhileBusy::Runs)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    addCommand(print, QStringLiteral("prtMerge"), QStringLiteral("差し込み印刷(&D)..."),
               &MainWindow::prtMerge, WhileBusy::Runs);
    addSeparator(print, QStringLiteral("PrtSepa"));
    addCommand(print, QStringLiteral("prtSeet"), QStringLiteral("シート選択(&S)"),
               &MainWindow::prtSeet, WhileBusy::Runs);
    addCommand(print, QStringLiteral("prtSet"), QStringLiteral("プリンター設定(&M)"),
               &MainWindow::prtSet, WhileBusy::Runs);
    addCommand(print, QStringLiteral("prtPos"), QStringLiteral("印字位置調整(&I)"),
               &MainWindow::prtPos, WhileBusy::Runs);
    // The one print entry that waits while DialogBusy is set; the others in this menu run
    // regardless.
    addCommand(print, QStringLiteral("prtDuplexCalibration"), QStringLiteral("両面位置調整"),
               &MainWindow::prtDuplexCalibration, WhileBusy::Waits);

    QMenu* etc = menuBar()->addMenu(QStringLiteral("その他(&H)"));
    etc->setObjectName(QStringLiteral("mnuEtc"));
    addCommand(etc, QStringLiteral("etcHelp"), QStringLiteral("ヘルプ"), &MainWindow::etcHelp,
               WhileBusy::Runs)
        ->setShortcut(Qt::Key_F1);
    addCommand(etc, QStringLiteral("etcNewVer"), QStringLiteral("最新バージョンを検索"),
               &MainWindow::etcNewVer, WhileBusy::Runs);
}

// Besides the two entries this makes the connection that redraws the window after card changes, so
// leaving the call out would also freeze the preview and the status area.
void MainWindow::buildUndoCommands(QMenu* edit) {
    // The stack lives in m_model, so the reference that the lambda below captures stays good after
    // this function returns.
    QUndoStack& stack = m_model.undoStack();
    QAction* undo = addCommand(edit, QStringLiteral("EditUndo"), QStringLiteral("元に戻す"),
                               &MainWindow::EditUndo, WhileBusy::Waits);
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = addCommand(edit, QStringLiteral("EditRedo"), QStringLiteral("やり直し"),
                               &MainWindow::EditRedo, WhileBusy::Waits);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // The entries name the step they take back or do again: "元に戻す: 削除".
    const auto follow = [&stack, undo, redo] {
        undo->setEnabled(stack.canUndo());
        undo->setText(stack.canUndo() ? QStringLiteral("元に戻す: ") + stack.undoText()
                                      : QStringLiteral("元に戻す"));
        redo->setEnabled(stack.canRedo());
        redo->setText(stack.canRedo() ? QStringLiteral("やり直し: ") + stack.redoText()
                                      : QStringLiteral("やり直し"));
    };
    connect(&stack, &QUndoStack::indexChanged, this, follow);
    connect(&stack, &QUndoStack::cleanChanged, this, follow);
    // No signal has come yet, so the first call sets the texts and greys out both entries while
    // the stack is empty.
    follow();
    addSeparator(edit, QStringLiteral("UndoSepa"));
    // Every change of the card, and every undo and redo, is drawn anew from here.
    connect(&m_model, &CardModel::changed, this, [this] {
        // The status comes first: ShowStatus rewrites the text, and RedrawPreview may add a line
        // to it. The other way round that line would be lost.
        ShowStatus();
        RedrawPreview();
    });
}

void MainWindow::buildToolbar(QWidget* central) {
    for (const ToolbarButton& b : kToolbar) {
        auto* button = new QToolButton(central);
        button->setObjectName(QString::fromLatin1(b.control));
        // This also gives the button the action's own icon, so setIcon has to come after it.
        button->setDefaultAction(command(QString::fromLatin1(b.command)));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // AppDirectory must end with a separator: "/app/" and "quit" give "/app/icons/quit.svg".
        // If that file is missing, the button stays without a picture but still runs its command.
        const QString icon =
            m_state.AppDirectory + QStringLiteral("icons/") + QString::fromLatin1(b.icon) + ".svg";
        // Drawn from its file at the first paint, once.
        if (QFile::exists(icon)) button->setIcon(SvgFileIcon(icon));
        button->setAutoRaise(false);
        // The icon is 4 pixels smaller than the button: a side of 27 pixels gives an icon of 23,
        // with 2 free on each edge.
        const int side = TwipsToPixels(408);
        button->setFixedSize(side, side);
        button->setIconSize(QSize(side - 4, side - 4));
        button->move(TwipsToPixels(b.leftTwips), TwipsToPixels(20));
    }
}

// DialogBusy is a flag, not a count: after two BeginBusy calls the first EndBusy already ends the
// busy time.
void MainWindow::BeginBusy() {
    setCursor(Qt::WaitCursor);
    m_state.DialogBusy = true;
}

void MainWindow::EndBusy() {
    unsetCursor();
    m_state.DialogBusy = false;
}

// The leading :: calls the free function that draws on the surface; without it the name would mean
// this method. Only after that does the widget refresh and the outline of the current item go over
// the picture.
void MainWindow::RedrawPreview() {
    ::RedrawPreview(m_state.Document, *m_state.Layout, m_state.Sheet, m_previewSurface, m_prompter,
                    m_statusText, pictureFinder(), m_state.ReportedPictures);
    m_preview->refresh();
    fitWindowToCard();
    outlineCurrentItem();
    paintStatus();  // an item of an unknown kind added a line there
    // Takes away a wait cursor set by BeginBusy but leaves DialogBusy as it is, so waiting
    // commands stay held back until EndBusy.
    unsetCursor();
}

// Cheaper than RedrawPreview: the card itself is not drawn again, only the status lines and the
// outline of the current item.
void MainWindow::ShowStatus() {
    ::ShowStatus(m_state.Document, m_statusText);
    outlineCurrentItem();
    paintStatus();
}

void MainWindow::paintStatus() {
    // Cleared first, since the new text may have fewer lines than the old one.
    m_statusSurface.clear();
    m_statusText.paint(m_statusSurface);
    m_status->refresh();
}

bool MainWindow::event(QEvent* event) {
    // The return from a message box is no activation: a redraw that shows a message (a missing
    // picture) would otherwise show it again after every OK.
    if (event->type() == QEvent::WindowActivate && !m_activationRedraw &&
        !m_activations.returnsFromMessageBox()) {
        // The redraw can show a message and so cause another activation while it runs; the flag
        // keeps that one from starting a redraw inside the redraw.
        m_activationRedraw = true;
        ShowStatus();
        RedrawPreview();
        m_activationRedraw = false;
    }
    return QMainWindow::event(event);
}

// An unmodified card is cleared without a question. With unsaved changes, any answer but Yes keeps
// the card and asks the user to save it.
void MainWindow::FileNew() {
    CardDocument& doc = m_state.Document;
    if (doc.Modified) {
        const auto answer =
            m_prompter.ask(QStringLiteral("データ保存されていません。消去してもいいですか？"),
                           QStringLiteral("新規作成"), Prompter::Answer::No);
        if (answer != Prompter::Answer::Yes) {
            m_prompter.notify(QStringLiteral("ファイルに保存してください"));
            return;
        }
    }
    // Clearing goes through the model as a named step instead of touching the document directly;
    // the redraw follows from the model's changed signal, so none is called here.
    m_model.change(QStringLiteral("新規作成"), CardModel::Marks::Unmodified,
                   [](CardDocument& card) {
                       card.ClearForNew();
                       return true;
                   });
}

bool MainWindow::askQuit() {
    // Done before the question, so the window places are written even when the user then answers
    // No.
    writePositions();
    const Prompter::Answer answer =
        m_state.Document.Modified
            ? m_prompter.ask(
                  QStringLiteral("データが保存されていません。タヴリンを終了してもいいですか？"),
                  QStringLiteral("終了"), Prompter::Answer::No)
            : m_prompter.ask(QStringLiteral("タヴリンを終了してもいいですか？"),
                             QStringLiteral("終了"), Prompter::Answer::Yes);
    return answer == Prompter::Answer::Yes;
}

// Returns without a question once the end is under way. After No nothing has changed and the
// program goes on.
void MainWindow::FileEnd() {
    if (m_ending || !askQuit()) return;
    // Set before m_endProgram, because ending may send close events to this window; closeEvent
    // then accepts them instead of asking again.
    m_ending = true;
    QDir::setCurrent(m_state.StartDir);
    m_endProgram();
}

// A first close goes through FileEnd, which returns nothing, so m_ending tells the outcome: set
// after Yes, and the close is accepted; still false after No, and the window stays open. The
// default m_endProgram only tells the event loop to stop and returns, so the second test is
// reached after Yes too.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (m_ending) {
        event->accept();
        return;
    }
    FileEnd();
    if (m_ending)
        event->accept();
    else
        event->ignore();
}
