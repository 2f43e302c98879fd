/*
 * Maps places on a sheet's front to the places behind them by mirroring one coordinate across the
 * paper, and builds both the back cells' corners and the calibration marks on that mapping.
 * Printer and back offsets come last, as plain shifts on the back page. Results depend on the
 * arguments alone; no state is kept between calls.
 */
#include "output/DuplexGeometry.h"

#include <cmath>

PagePoint BehindPoint(PagePoint front, double paperWidth, double paperHeight, DuplexEdge edge) {
    // On paper 210 mm wide, x = 30 lands at 180 and y stays. Mirroring twice gives the front point
    // again.
    if (edge == DuplexEdge::Long) return {paperWidth - front.X, front.Y};
    return {front.X, paperHeight - front.Y};
}

PagePoint FrontCellOrigin(const SheetLayout& sheet, int col, int row) {
    return {CellOriginX(sheet, col, PrinterOffset{}), CellOriginY(sheet, row, PrinterOffset{})};
}

PagePoint BackCellOrigin(const SheetLayout& sheet, int col, int row, DuplexEdge edge,
                         double paperWidth, double paperHeight) {
    const PagePoint front = FrontCellOrigin(sheet, col, row);
    // The corner of the front's card that lies behind the back's top-left corner.
    const PagePoint corner = edge == DuplexEdge::Long
                                 ? PagePoint{front.X + sheet.CellWidth, front.Y}
                                 : PagePoint{front.X, front.Y + sheet.CellHeight};
    // Mirroring turns the front card's right edge into the back's left: a card 91 mm wide at 14 mm
    // on 210 mm paper starts at 210 - (14 + 91) = 105 on the back.
    return BehindPoint(corner, paperWidth, paperHeight, edge);
}

PagePoint BackCellOrigin(const SheetLayout& sheet, int col, int row, DuplexEdge edge) {
    return BackCellOrigin(sheet, col, row, edge, sheet.PageWidth, sheet.PageHeight);
}

PagePoint BackCellOriginOnPrinter(const SheetLayout& sheet, int col, int row, DuplexEdge edge,
                                  double paperWidth, double paperHeight,
                                  const PrinterOffset& printer, const BackOffset& back) {
    const PagePoint p = BackCellOrigin(sheet, col, row, edge, paperWidth, paperHeight);
    return {p.X + printer.Px + back.Dx, p.Y + printer.Py + back.Dy};
}

namespace {

QString stepLabel(double step) {
    if (step == 0) return QStringLiteral("0");
    return (step > 0 ? QStringLiteral("+") : QStringLiteral("-")) +
           QString::number(std::abs(step), 'g', 3);
}

}  // namespace

DuplexCalibrationSheet DuplexCalibrationMarks(double paperWidth, double paperHeight,
                                              DuplexEdge edge) {
    DuplexCalibrationSheet sheet;
    // Both ends count: (2 - -2) / 0.5 is 8 intervals, so 9 lines. Rounding keeps a quotient just
    // under a whole number from losing a line.
    const int steps = static_cast<int>(std::lround(
                          (kCalibrationGreatestStep - kCalibrationLeastStep) / kCalibrationStep)) +
                      1;
    const double span = (steps - 1) * kCalibrationPitch;
    const double half = kCalibrationLineLength / 2;
    const double acrossY = paperHeight / 4;
    // Centres the down scale one pitch below the page's middle: on 297 mm paper it runs from 118.5
    // to 198.5, clear of the across scale around 74.25.
    const double downTop = paperHeight / 2 - span / 2 + kCalibrationPitch;
    for (const CalibrationMark::Scale along :
         {CalibrationMark::Scale::Across, CalibrationMark::Scale::Down}) {
        for (int i = 0; i < steps; ++i) {
            const double step = kCalibrationLeastStep + i * kCalibrationStep;
            CalibrationMark front;
            front.Along = along;
            front.Label = stepLabel(step);
            if (along == CalibrationMark::Scale::Across) {
                const double x = paperWidth / 2 - span / 2 + i * kCalibrationPitch;
                front.From = {x, acrossY - half};
                front.To = {x, acrossY + half};
            } else {
                const double y = downTop + i * kCalibrationPitch;
                front.From = {paperWidth / 2 - half, y};
                front.To = {paperWidth / 2 + half, y};
            }
            CalibrationMark back = front;
            back.Step = step;
            const double dx = along == CalibrationMark::Scale::Across ? step : 0;
            const double dy = along == CalibrationMark::Scale::Down ? step : 0;
            // The step is added after mirroring, so it moves the line along the back page's own
            // axes whichever edge the paper turns over.
            const auto behind = [&](PagePoint p) {
                const PagePoint b = BehindPoint(p, paperWidth, paperHeight, edge);
                return PagePoint{b.X + dx, b.Y + dy};
            };
            back.From = behind(front.From);
            back.To = behind(front.To);
            // A label stands clear of its line on its own page: above an upright line, left of
            // a level one.
            const auto labelFor = [along](const CalibrationMark& m) {
                // Mirroring can swap a line's ends, leaving From right of or below To on the back;
                // the smaller coordinate is the left or top end either way.
                const double left = std::min(m.From.X, m.To.X);
                const double top = std::min(m.From.Y, m.To.Y);
                return along == CalibrationMark::Scale::Across
                           ? PagePoint{left, top - 2}
                           : PagePoint{left - 2, (m.From.Y + m.To.Y) / 2};
            };
            front.LabelAt = labelFor(front);
            back.LabelAt = labelFor(back);
            sheet.Front.push_back(front);
            sheet.Back.push_back(back);
        }
    }
    return sheet;
}
