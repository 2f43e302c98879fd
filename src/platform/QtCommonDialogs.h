#pragma once

#include "CommonDialogs.h"

class QWidget;

// The common dialogs as Qt windows over `parent` (may be null). The font dialog is our own
// FontDialog, since Qt's has no colour.
class QtCommonDialogs : public CommonDialogs {
public:
    explicit QtCommonDialogs(QWidget* parent = nullptr) : m_parent(parent) {}

    bool showFont(FontChoice& font) override;

private:
    QWidget* m_parent;
};
