#pragma once

#include <QString>

// Opens a document or a web address with the program the desktop associates with it.
class DocumentOpener {
public:
    virtual ~DocumentOpener() = default;
    // `target` is a local file path or an absolute URL ("https://..."). False when the desktop
    // could not hand it to any program.
    virtual bool open(const QString& target) = 0;
};

// The desktop's own association (xdg-open on Linux), through Qt.
class DesktopOpener : public DocumentOpener {
public:
    bool open(const QString& target) override;
};
