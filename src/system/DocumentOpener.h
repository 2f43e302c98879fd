#pragma once

#include <QString>

#include <functional>

// Opens a document or a web address with the program the desktop associates with it.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // `target` is a local file path or an absolute URL ("https://..."). `failed` is called when
    // the desktop has no program that opens it (no browser installed): at once, or later on the
    // user interface thread when the desktop finds that out only after a while.
    virtual void open(const QString& target, std::function<void()> failed) = 0;
};

// The desktop's own association. On Linux and the like that is xdg-open, whose exit status
// tells whether it found a program; it is watched, not waited for, since without a desktop
// session it runs as long as the browser it started. Elsewhere, and without xdg-open, Qt's.
class DesktopOpener : public DocumentOpener {
public:
    void open(const QString& target, std::function<void()> failed) override;
};
