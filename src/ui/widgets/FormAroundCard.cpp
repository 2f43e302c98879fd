#include "ui/widgets/FormAroundCard.h"

#include <algorithm>

FormAroundCard::FormAroundCard(QWidget& form, QWidget& card, int madeForHeight)
    : m_form(form), m_card(card), m_madeForHeight(madeForHeight) {}

void FormAroundCard::fit(int height) {
    if (!m_taken) {
        m_taken = true;
        m_formMade = QRect(QPoint(0, 0), m_form.size());
        for (QWidget* child : m_form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != &m_card) m_made.emplace_back(child, child->geometry());
    }
    const int grown = std::max(0, height - m_madeForHeight);
    if (grown == m_grown) return;
    m_grown = grown;
    // The card's bottom edge as the form was made.
    const int edge = m_card.geometry().top() + m_madeForHeight;
    for (const auto& [child, made] : m_made) {
        if (!child) continue;
        QRect place = made;
        // Below the card's bottom edge: moved down. Reaching down to that edge or past it
        // beside the card (a scroll bar, a ruler along it): grown.
        if (place.top() >= edge)
            place.translate(0, grown);
        else if (place.bottom() + 1 >= edge)
            place.setHeight(place.height() + grown);
        child->setGeometry(place);
    }
    m_form.setFixedSize(m_formMade.width(), m_formMade.height() + grown);
}
