#pragma once

#include "output/SheetLayout.h"

#include <QList>
#include <QString>

// Where the back of a two-sided card goes on the back page of a sheet, so that each back lands
// behind its front, and the marks of the duplex calibration sheet. All lengths are mm, measured
// on the page the printer prints: the back page's origin is the top-left corner of the paper's
// back as a reader sees it after turning the sheet over the chosen edge.

// The edge the sheet turns over between its front and its back: Long for A4 portrait as most
// duplex printers turn it (left and right change places), Short for a sheet turned top over
// bottom (top and bottom change places).
enum class DuplexEdge { Long, Short };

// How far the printer puts the back page's content off, corrected by moving it the other way:
// positive Dx moves the back page's content right and Dy down, as seen on the back page (the
// sense of the printer offset).
struct BackOffset {
    double Dx = 0;
    double Dy = 0;

    bool operator==(const BackOffset&) const = default;
};

struct PagePoint {
    double X = 0;
    double Y = 0;

    bool operator==(const PagePoint&) const = default;
};

// The point of the back page that lies behind point `front` of the front page, on paper of
// `paperWidth` x `paperHeight` turned over `edge`.
PagePoint BehindPoint(PagePoint front, double paperWidth, double paperHeight, DuplexEdge edge);

// The top-left corner of the front of cell (col, row), from the paper's edges, without any
// printer offset.
PagePoint FrontCellOrigin(const SheetLayout& sheet, int col, int row);

// The top-left corner on the back page of the back of cell (col, row), so that its card lies
// exactly behind the front's: over the long edge at paperWidth - (front left + card width) and
// the front's top, over the short edge at the front's left and paperHeight - (front top + card
// height). The card is the sheet's cell (a portrait card is printed turned into it). The
// overload without a paper size takes the sheet's page, which is whole millimetres: pass the
// paper's own size for Letter paper (215.9 x 279.4 mm).
PagePoint BackCellOrigin(const SheetLayout& sheet, int col, int row, DuplexEdge edge,
                         double paperWidth, double paperHeight);
PagePoint BackCellOrigin(const SheetLayout& sheet, int col, int row, DuplexEdge edge);

// Where the printer is told to print that corner: BackCellOrigin moved by the printer offset,
// as every page is, and by the back offset.
PagePoint BackCellOriginOnPrinter(const SheetLayout& sheet, int col, int row, DuplexEdge edge,
                                  double paperWidth, double paperHeight,
                                  const PrinterOffset& printer, const BackOffset& back);

// The duplex calibration sheet. The front carries two scales of short lines: one across the
// page (each line upright, read for Dx) and one down it (each line level, read for Dy). The back
// carries the same scales, each of its lines behind its front line and then moved by its step
// along the scale's direction, -2 to +2 mm in steps of 0.5. Held to a light, the pair that
// lines up tells the back offset to enter: a printer that puts the back e mm off lines up the
// pair of step -e, and that step, entered as the offset, moves the back by -e.
struct CalibrationMark {
    enum class Scale { Across, Down };
    Scale Along = Scale::Across;
    double Step = 0;  // mm; the back's shift, 0 on the front
    // The line's ends on its page.
    PagePoint From;
    PagePoint To;
    // Where its step is written ("-1.5", "0", "+2"), left of a level line or above an upright
    // one; the front shows the same figure by its own line.
    PagePoint LabelAt;
    QString Label;
};

struct DuplexCalibrationSheet {
    QList<CalibrationMark> Front;  // in the order of Back: Front[i] pairs with Back[i]
    QList<CalibrationMark> Back;
};

inline constexpr double kCalibrationLeastStep = -2;
inline constexpr double kCalibrationGreatestStep = 2;
inline constexpr double kCalibrationStep = 0.5;
// The distance between two lines of a scale, and a line's length.
inline constexpr double kCalibrationPitch = 10;
inline constexpr double kCalibrationLineLength = 8;

// The marks of the calibration sheet on paper of `paperWidth` x `paperHeight` turned over
// `edge`: the across scale in the upper third of the page, the down scale below it, both
// centred across the page.
DuplexCalibrationSheet DuplexCalibrationMarks(double paperWidth, double paperHeight,
                                              DuplexEdge edge);
