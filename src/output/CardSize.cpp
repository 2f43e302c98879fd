#include "output/CardSize.h"

#include "document/CardDocument.h"
#include "output/SheetLayout.h"

#include <QTransform>

CardSize CardSizeOf(const CardDocument& doc, const SheetLayout& sheet) {
    if (doc.Portrait) return {sheet.CellHeight, sheet.CellWidth};
    return {sheet.CellWidth, sheet.CellHeight};
}

QTransform PortraitCellTurn(double cellX, double cellY, double cellHeight) {
    // x' = v, y' = cellHeight - u for the place (u, v) from the cell's corner.
    return QTransform::fromTranslate(-cellX, -cellY) * QTransform(0, -1, 1, 0, 0, 0) *
           QTransform::fromTranslate(cellX, cellY + cellHeight);
}
