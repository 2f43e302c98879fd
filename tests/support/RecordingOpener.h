#pragma once

#include "DocumentOpener.h"

#include <QStringList>

// Records what the program asked the desktop to open, and opens nothing.
class RecordingOpener : public DocumentOpener {
public:
    QStringList opened;
    bool open(const QString& target) override {
        opened << target;
        return true;
    }
};
