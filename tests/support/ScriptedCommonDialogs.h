#pragma once

#include "ports/CommonDialogs.h"

#include <deque>
#include <optional>
#include <vector>

// Common dialogs for tests: records what each dialog was preset with and answers from a script,
// as the user would. A dialog the script has no answer for fails the test and is cancelled.
class ScriptedCommonDialogs : public CommonDialogs {
public:
    bool showFont(FontChoice& font) override;
    std::optional<QString> showSave(const SaveRequest& request) override;
    std::optional<PictureSave> showPictureSave(const PictureSaveRequest& request) override;
    bool showPrinterSetup(PrinterChoice& choice) override;
    std::optional<QString> showOpen(const OpenRequest& request) override;

    // The next open-file dialog chooses `path`, or is cancelled.
    void chooseOpenPath(const QString& path) { m_opens.push_back(path); }
    void cancelOpen() { m_opens.push_back(std::nullopt); }
    const std::vector<OpenRequest>& openRequests() const { return m_openRequests; }

    // The next save-file dialog names `path`, or is cancelled.
    void chooseSavePath(const QString& path) { m_saves.push_back(path); }
    void cancelSave() { m_saves.push_back(std::nullopt); }
    const std::vector<SaveRequest>& saveRequests() const { return m_saveRequests; }
    // The next picture save dialog names `path` at `dotsPerInch`, or is cancelled.
    void choosePictureSave(const QString& path, int dotsPerInch) {
        m_pictureSaves.push_back(PictureSave{path, dotsPerInch});
    }
    void cancelPictureSave() { m_pictureSaves.push_back(std::nullopt); }
    const std::vector<PictureSaveRequest>& pictureSaveRequests() const {
        return m_pictureSaveRequests;
    }
    // The next printer setup dialog chooses `choice`, or is cancelled.
    void choosePrinter(const PrinterChoice& choice) { m_printers.push_back(choice); }
    void cancelPrinterSetup() { m_printers.push_back(std::nullopt); }

    // The next font dialog is confirmed with `chosen`.
    void chooseFont(const FontChoice& chosen) { m_fonts.push_back(chosen); }
    // The next font dialog is cancelled.
    void cancelFont() { m_fonts.push_back(std::nullopt); }

    // What each font dialog shown so far was preset with, in order.
    const std::vector<FontChoice>& fontPresets() const { return m_fontPresets; }

private:
    std::deque<std::optional<FontChoice>> m_fonts;
    std::vector<FontChoice> m_fontPresets;
    std::deque<std::optional<QString>> m_saves;
    std::vector<SaveRequest> m_saveRequests;
    std::deque<std::optional<PictureSave>> m_pictureSaves;
    std::vector<PictureSaveRequest> m_pictureSaveRequests;
    std::deque<std::optional<PrinterChoice>> m_printers;
    std::deque<std::optional<QString>> m_opens;
    std::vector<OpenRequest> m_openRequests;
};
