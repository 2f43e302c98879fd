#pragma once

#include "CommonDialogs.h"

#include <deque>
#include <optional>
#include <vector>

// Common dialogs for tests: records what each dialog was preset with and answers from a script,
// as the user would. A dialog the script has no answer for fails the test and is cancelled.
class ScriptedCommonDialogs : public CommonDialogs {
public:
    bool showFont(FontChoice& font) override;

    // The next font dialog is confirmed with `chosen`.
    void chooseFont(const FontChoice& chosen) { m_fonts.push_back(chosen); }
    // The next font dialog is cancelled.
    void cancelFont() { m_fonts.push_back(std::nullopt); }

    // What each font dialog shown so far was preset with, in order.
    const std::vector<FontChoice>& fontPresets() const { return m_fontPresets; }

private:
    std::deque<std::optional<FontChoice>> m_fonts;
    std::vector<FontChoice> m_fontPresets;
};
