#pragma once

#include "FontChoice.h"

// The common dialogs every window uses: each is modal, is preset by the caller and hands back
// what the user chose. Cancelling hands back what it was given.
class CommonDialogs {
public:
    virtual ~CommonDialogs() = default;

    // The font dialog, preset with `font`. On OK `font` holds the seven values chosen and the
    // result is true; on cancel `font` is left exactly as it was and the result is false.
    virtual bool showFont(FontChoice& font) = 0;
};
