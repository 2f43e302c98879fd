/*
 * The scaled surface is made when either scale differs from 100, and then carries both; surface()
 * hands it out if it exists, otherwise the printer's page.
 */
#include "output/CorrectedPage.h"

#include "drawing/DrawingSurface.h"
#include "output/SheetLayout.h"
#include "ports/Printer.h"

CorrectedPage::CorrectedPage(Printer& printer, const PrinterOffset& offset, double originX,
                             double originY)
    : m_page(printer.page()) {
    if (offset.ScaleX != 100 || offset.ScaleY != 100)
        m_scaled.emplace(m_page, originX, originY, offset.ScaleX / 100, offset.ScaleY / 100);
}

DrawingSurface& CorrectedPage::surface() {
    return m_scaled ? static_cast<DrawingSurface&>(*m_scaled) : m_page;
}
