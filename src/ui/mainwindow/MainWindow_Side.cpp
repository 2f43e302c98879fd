// The card's two sides: the switch between the front (表) and the back (裏), in the edit menu,
// on a picture button and in the palette.
#include "ui/mainwindow/MainWindow.h"

#include "ui/AppState.h"
#include "ui/widgets/Twips.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

void MainWindow::buildSideCommand(QMenu* edit) {
    QAction* side = addCommand(edit, QStringLiteral("EditSide"), QStringLiteral("表/裏(&U)"),
                               &MainWindow::EditSide, WhileBusy::Waits);
    side->setCheckable(true);
    side->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    // The check and the button's letter follow the card, not the click: a click while busy
    // changes nothing, and an undo, a read or a new card may show the other side.
    const auto follow = [this, side] {
        const bool back = m_state.Document.ShowingBack;
        side->setChecked(back);
        side->setIconText(back ? QStringLiteral("裏") : QStringLiteral("表"));
        side->setToolTip(back ? QStringLiteral("裏面を編集中（表面に切り替え）")
                              : QStringLiteral("表面を編集中（裏面に切り替え）"));
    };
    connect(side, &QAction::triggered, this, follow);
    connect(&m_model, &CardModel::changed, this, follow);
    follow();

    // Its picture button, right of the help button, shows the side being edited in a letter.
    auto* button = new QToolButton(centralWidget());
    button->setObjectName(QString::fromLatin1(MainWindowControls::SideButton));
    button->setDefaultAction(side);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QFont letter = button->font();
    letter.setPointSizeF(15);
    button->setFont(letter);
    button->setAutoRaise(false);
    const int buttonSide = TwipsToPixels(408);
    button->setFixedSize(buttonSide, buttonSide);
    button->move(TwipsToPixels(4900), TwipsToPixels(20));
}

void MainWindow::EditSide() {
    const bool back = !m_state.Document.ShowingBack;
    m_model.change(back ? QStringLiteral("裏面") : QStringLiteral("表面"),
                   CardModel::Marks::AsItLeftIt, [back](CardDocument& card) {
                       card.ShowSide(back);
                       return true;
                   });
}
