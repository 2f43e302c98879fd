#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <utility>
#include <vector>

// Keeps a form of fixed places clear of the card it shows at real size: a form made for a
// landscape card grows down for a taller one (a portrait card), so that nothing under the card
// is covered. The controls that stand below the card's bottom edge as the form was made move
// down by what the card is taller; those beside the card that reach down to that edge or past
// it (a scroll bar along it) grow with it; the rest keep their places. A card no taller than the form was
// made for puts everything back where it was made.
class FormAroundCard {
public:
    // `form` holds `card` among its children; `madeForHeight`: the card's height in pixels the
    // form's places were made for.
    FormAroundCard(QWidget& form, QWidget& card, int madeForHeight);

    // Arranges the form for a card `height` pixels tall. The places as made are taken from the
    // form's children at the first call, so that controls added after construction are counted.
    void fit(int height);

    // How much taller than made the form is now, in pixels.
    int grown() const { return m_grown; }

private:
    QWidget& m_form;
    QWidget& m_card;
    int m_madeForHeight;
    int m_grown = 0;
    QRect m_formMade;
    std::vector<std::pair<QPointer<QWidget>, QRect>> m_made;  // the children's places as made
    bool m_taken = false;
};
