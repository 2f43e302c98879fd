// Portrait cards: the switch between a portrait and a landscape card, and the window kept clear
// of a card taller than it was made for.
#include "ui/mainwindow/MainWindow.h"

#include "output/CardSize.h"
#include "ui/AppState.h"
#include "ui/widgets/FormAroundCard.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/Twips.h"

#include <QAction>
#include <QMenu>

namespace {
// The preview's height as the window was made: a landscape card of the seven sheets.
constexpr int kPreviewMadeForTwips = 3252;
}  // namespace

void MainWindow::buildPortraitCommand(QMenu* edit) {
    QAction* portrait =
        addCommand(edit, QStringLiteral("EditPortrait"), QStringLiteral("縦型カード(&T)"),
                   &MainWindow::EditPortrait, WhileBusy::Waits);
    portrait->setCheckable(true);
    // The check follows the card, not the click: a click while busy changes nothing, and an
    // undo, a read or a new card turn the card as well.
    const auto follow = [this, portrait] { portrait->setChecked(m_state.Document.Portrait); };
    connect(portrait, &QAction::triggered, this, follow);
    connect(&m_model, &CardModel::changed, this, follow);
    follow();
}

void MainWindow::EditPortrait() {
    const bool portrait = !m_state.Document.Portrait;
    m_model.change(portrait ? QStringLiteral("縦型") : QStringLiteral("横型"),
                   CardModel::Marks::Modified, [portrait](CardDocument& card) {
                       card.Portrait = portrait;
                       return true;
                   });
    const CardSize card = CardSizeOf(m_state.Document, m_state.Sheet);
    m_statusText.printLine(QStringLiteral("%1カード %2×%3 mm")
                               .arg(portrait ? QStringLiteral("縦型") : QStringLiteral("横型"))
                               .arg(card.Width)
                               .arg(card.Height));
    paintStatus();
}

void MainWindow::fitWindowToCard() {
    if (!m_formAroundCard)
        m_formAroundCard = std::make_unique<FormAroundCard>(*centralWidget(), *m_preview,
                                                            TwipsToPixels(kPreviewMadeForTwips));
    const int before = m_formAroundCard->grown();
    m_formAroundCard->fit(m_preview->height());
    if (m_formAroundCard->grown() != before) setFixedSize(sizeHint());
}
