#include "ui/editor/ItemEditor.h"

#include "document/VCard.h"
#include "ui/AppState.h"
#include "ui/editor/VCardDialog.h"

#include <QLineEdit>

// The QR code command's contact form: the working item becomes a QR code (as the QR code
// command makes it) whose content is the vCard the dialog builds. A content that is already a
// vCard presets the dialog; Cancel leaves the content as it was.
void ItemEditor::makeVCard() {
    if (m_state.DialogBusy) return;
    if (!m_state.WorkItem.isQRCode()) makeQRCode();
    VCard card;
    VCard::parse(m_state.WorkItem.Text, card);
    VCardDialog dialog(card, this);
    if (dialog.exec() != QDialog::Accepted) return;
    // The text box takes the content as it is, line breaks included; its change redraws the
    // code.
    m_text->setText(dialog.card().text());
    m_text->setFocus();
}
