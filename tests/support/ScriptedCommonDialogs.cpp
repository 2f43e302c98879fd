#include "ScriptedCommonDialogs.h"

#include <gtest/gtest.h>

bool ScriptedCommonDialogs::showFont(FontChoice& font) {
    m_fontPresets.push_back(font);
    if (m_fonts.empty()) {
        ADD_FAILURE() << "unscripted font dialog, preset with " << font.FontName.toStdString();
        return false;
    }
    const std::optional<FontChoice> answer = m_fonts.front();
    m_fonts.pop_front();
    if (!answer) return false;
    font = *answer;
    return true;
}
