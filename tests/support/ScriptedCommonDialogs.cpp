/*
 * Answers each kind of dialog from its own queue, oldest answer first. Except for printer setup,
 * the request is recorded before the queue is looked at, so a test can inspect even a dialog it
 * had not scripted. An empty queue fails the test and cancels; a queued nullopt cancels without a
 * failure.
 */
#include "support/ScriptedCommonDialogs.h"

#include <gtest/gtest.h>

bool ScriptedCommonDialogs::showFont(FontChoice& font) {
    // The argument is both preset and result, so it is copied before an answer can overwrite it.
    m_fontPresets.push_back(font);
    if (m_fonts.empty()) {
        ADD_FAILURE() << "unscripted font dialog, preset with " << font.FontName.toStdString();
        return false;
    }
    const std::optional<FontChoice> answer = m_fonts.front();
    m_fonts.pop_front();
    // On a scripted cancel the answer is used up and the caller's font stays unchanged.
    if (!answer) return false;
    font = *answer;
    return true;
}

std::optional<QString> ScriptedCommonDialogs::showSave(const SaveRequest& request) {
    m_saveRequests.push_back(request);
    if (m_saves.empty()) {
        ADD_FAILURE() << "unscripted save dialog for " << request.fileName.toStdString();
        return std::nullopt;
    }
    const std::optional<QString> answer = m_saves.front();
    m_saves.pop_front();
    return answer;
}

std::optional<CommonDialogs::PictureSave> ScriptedCommonDialogs::showPictureSave(
    const PictureSaveRequest& request) {
    m_pictureSaveRequests.push_back(request);
    if (m_pictureSaves.empty()) {
        ADD_FAILURE() << "unscripted picture save dialog for "
                      << request.save.fileName.toStdString();
        return std::nullopt;
    }
    const std::optional<PictureSave> answer = m_pictureSaves.front();
    m_pictureSaves.pop_front();
    return answer;
}

bool ScriptedCommonDialogs::showPrinterSetup(PrinterChoice& choice) {
    if (m_printers.empty()) {
        ADD_FAILURE() << "unscripted printer setup dialog";
        return false;
    }
    const std::optional<PrinterChoice> answer = m_printers.front();
    m_printers.pop_front();
    // As with fonts, a cancel leaves the caller's choice untouched.
    if (!answer) return false;
    choice = *answer;
    return true;
}

std::optional<QString> ScriptedCommonDialogs::showOpen(const OpenRequest& request) {
    m_openRequests.push_back(request);
    if (m_opens.empty()) {
        ADD_FAILURE() << "unscripted open dialog: " << request.title.toStdString();
        return std::nullopt;
    }
    const std::optional<QString> answer = m_opens.front();
    m_opens.pop_front();
    return answer;
}
