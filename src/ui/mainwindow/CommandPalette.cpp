/*
 * Builds a fixed window of push buttons from a table and ties each to a menu QAction of the main
 * window. A click triggers the action, so it meets the same checks as from the menu, and the
 * action's changed signal brings its enabled state back to the button. The actions are looked up
 * by name during construction, so the main window must have built its menus by then.
 */
#include "ui/mainwindow/CommandPalette.h"

#include "ui/mainwindow/MainWindow.h"
#include "ui/widgets/Twips.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>

namespace {

struct PaletteButton {
    const char* control;
    const char* caption;           // UTF-8
    int left, top, width, height;  // twips
    const char* command;           // the main window's menu entry
};

// The small buttons share the 1812 twip width of the large ones: 120 + 372 = 492, a gap of 108,
// 600 to 1452, a gap of 108, 1560 to 1932, which is 120 + 1812. The command text must match the
// action's objectName exactly, odd spellings included.
constexpr PaletteButton kButtons[] = {
    {CommandPaletteControls::PrinterPosition, "印字位置調整", 120, 600, 1812, 372, "prtPos"},
    {CommandPaletteControls::PrinterSetup, "プリンタ設定", 120, 1080, 1812, 372, "prtSet"},
    {CommandPaletteControls::SheetSelect, "ｼｰﾄ選択", 120, 1560, 1812, 372, "prtSeet"},
    {CommandPaletteControls::Print, "ベルノ", 120, 2040, 1812, 372, "prtTavrin"},
    {CommandPaletteControls::PrintTemplate, "型紙印刷", 120, 2520, 1812, 372, "prtKata"},
    {CommandPaletteControls::File, "ファイル", 120, 3000, 1812, 372, "File_RW"},
    {CommandPaletteControls::New, "新規作成", 120, 3480, 1092, 372, "FileNew"},
    {CommandPaletteControls::Delete, "削除", 1320, 3480, 612, 372, "EditDel"},
    {CommandPaletteControls::Next, "＋", 120, 3960, 372, 852, "EditPlus"},
    {CommandPaletteControls::Add, "入力", 600, 3960, 852, 372, "EditAdd"},
    {CommandPaletteControls::Previous, "－", 1560, 3960, 372, 852, "EditMinas"},
    {CommandPaletteControls::Modify, "修正", 600, 4440, 852, 372, "EditEdit"},
    {CommandPaletteControls::Quit, "終了", 120, 4920, 1812, 372, "FileEnd"},
    {CommandPaletteControls::Side, "表/裏", 120, 5400, 1812, 372, "EditSide"},
};

}  // namespace

CommandPalette::CommandPalette(MainWindow& main)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::WindowMinimizeButtonHint) {
    setObjectName(CommandPaletteControls::Form);
    setWindowTitle(QStringLiteral("コマンド"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont font(QStringLiteral("IPAMincho"));
    font.setPointSizeF(10.2);
    setFont(font);
    QFont buttonFont(QStringLiteral("IPAGothic"));
    buttonFont.setPointSizeF(13.2);

    for (const PaletteButton& b : kButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.control));
        button->setFont(buttonFont);
        button->setGeometry(TwipsRect(b.left, b.top, b.width, b.height));
        // A name without an action gives null; the button then stays visible but disabled.
        if (QAction* action = main.command(QString::fromLatin1(b.command))) {
            // The changed signal tells only of later changes, so the present state is copied once
            // here.
            button->setEnabled(action->isEnabled());
            // With the button as context object, the connection ends with the button and the
            // lambda can't run on a destroyed one.
            connect(action, &QAction::changed, button,
                    [button, action] { button->setEnabled(action->isEnabled()); });
            connect(button, &QPushButton::clicked, action, &QAction::trigger);
        } else {
            button->setEnabled(false);
        }
    }
    // The client area holds the buttons with the same margin on every side.
    setFixedSize(TwipsToPixels(120 + 1812 + 120), TwipsToPixels(5400 + 372 + 120));
    move(TwipsToPixels(6504), TwipsToPixels(1368));
}

// Handlers of the pending events run nested in this call, before QWidget sees the activation, so
// they may already have changed the window's state by then.
bool CommandPalette::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        QCoreApplication::processEvents();  // let pending window events run once
    return QWidget::event(event);
}
