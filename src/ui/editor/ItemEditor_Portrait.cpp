// A portrait card in the item editor: the canvas stands upright, and the controls under it move
// down so that nothing is covered.
#include "ui/editor/ItemEditor.h"

#include "output/CardSize.h"
#include "ui/AppState.h"
#include "ui/widgets/FormAroundCard.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/Twips.h"

namespace {
// The canvas's height as the form was made, in twips: a landscape card of the seven sheets.
constexpr int kCanvasMadeForTwips = 3192;
constexpr double kTwipsPerMm = 56.7;
}  // namespace

void ItemEditor::fitFormToCard() {
    if (!m_formAroundCard)
        m_formAroundCard = std::make_unique<FormAroundCard>(*m_picture->parentWidget(), *m_picture,
                                                            TwipsToPixels(kCanvasMadeForTwips));
    const CardSize card = CardSizeOf(m_state.Document, m_state.Sheet);
    m_formAroundCard->fit(TwipsToPixels(card.Height * kTwipsPerMm));
}
