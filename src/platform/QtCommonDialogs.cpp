#include "QtCommonDialogs.h"

#include "FontDialog.h"

bool QtCommonDialogs::showFont(FontChoice& font) {
    FontDialog dialog(m_parent);
    dialog.setChoice(font);
    if (dialog.exec() != QDialog::Accepted) return false;
    font = dialog.choice();
    return true;
}
