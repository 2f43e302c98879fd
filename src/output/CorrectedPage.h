#pragma once

#include "output/ScaledSurface.h"

#include <optional>

class DrawingSurface;
class Printer;
struct PrinterOffset;

// The page as printing draws on it: scaled about `originX`, `originY` mm by the printer's scale
// correction (the offset's ScaleX and ScaleY), or the printer's own page when there is none to
// make, so that a page at 100 % is drawn exactly as it always was. Card sheets, merged sheets and
// templates are scaled about the paper's corner; the calibration sheet about the printer's
// origin.
class CorrectedPage {
public:
    CorrectedPage(Printer& printer, const PrinterOffset& offset, double originX, double originY);

    DrawingSurface& surface();

private:
    DrawingSurface& m_page;
    std::optional<ScaledSurface> m_scaled;
};
