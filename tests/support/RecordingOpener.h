#pragma once

#include "system/DocumentOpener.h"

#include <QStringList>

// Records what the program asked the desktop to open, and opens nothing. With `noProgram`, the
// desktop has nothing to open it with.
class RecordingOpener : public DocumentOpener {
public:
    QStringList opened;
    bool noProgram = false;
    void open(const QString& target, std::function<void()> failed) override {
        opened << target;
        if (noProgram && failed) failed();
    }
};
