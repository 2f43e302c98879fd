/*
 * Reads the values of --side, --duplex and --back-offset into BatchOptions, judges them together
 * and turns them into a DuplexPrint. Each Take function sees a single value and leaves the options
 * as they were when it refuses it. Conflicts between options depend on the whole line, so
 * CheckTwoSided has to run after the values are taken. DuplexPrintOf reports no errors and fills
 * what was not given from the kept settings.
 */
#include "app/BatchOptions_TwoSided.h"

#include <cmath>

namespace {

// The range of a back offset in mm: what a printer feeds off, with room beyond the duplex
// calibration sheet's scales (2 mm).
constexpr double kGreatestBackOffset = 10;

// Doubling makes a half-millimetre step a whole number: 0.5 becomes 1 and passes, 0.3 becomes 0.6,
// lies 0.4 from 1 and is refused. The finite check is needed for NaN, which would slip through
// both comparisons.
bool halfMillimetres(const QString& text, double& value) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > kGreatestBackOffset) return false;
    if (std::fabs(v * 2 - std::round(v * 2)) > 1e-9) return false;
    value = std::round(v * 2) / 2;
    return true;
}

}  // namespace

bool TakeSide(const QString& value, BatchOptions& o, QString& error) {
    if (value == QLatin1String("front")) {
        o.side = BatchOptions::Side::Front;
    } else if (value == QLatin1String("back")) {
        o.side = BatchOptions::Side::Back;
    } else if (value == QLatin1String("both")) {
        o.side = BatchOptions::Side::Both;
    } else {
        error = QStringLiteral("--side needs front, back or both, not \"%1\"").arg(value);
        return false;
    }
    return true;
}

bool TakeDuplex(const QString& value, BatchOptions& o, QString& error) {
    if (value == QLatin1String("long")) {
        o.duplex = BatchOptions::Duplex::Long;
    } else if (value == QLatin1String("short")) {
        o.duplex = BatchOptions::Duplex::Short;
    } else {
        error = QStringLiteral(
                    "--duplex needs long or short, the edge the sheet turns over, "
                    "not \"%1\"")
                    .arg(value);
        return false;
    }
    // The edge is Long by default, so only this flag tells "--duplex long" from no --duplex, where
    // DuplexPrintOf keeps the stored edge.
    o.duplexGiven = true;
    return true;
}

bool TakeBackOffset(const QString& value, BatchOptions& o, QString& error) {
    const QStringList parts = value.split(QLatin1Char(','));
    double dx = 0, dy = 0;
    // Parsed into locals first, so "1,0.3" fails without changing an offset taken earlier.
    if (parts.size() != 2 || !halfMillimetres(parts[0], dx) || !halfMillimetres(parts[1], dy)) {
        error = QStringLiteral(
                    "--back-offset needs DX,DY in mm in steps of 0.5 from -10 to 10 (such as "
                    "0.5,-1), not \"%1\"")
                    .arg(value);
        return false;
    }
    o.backOffsetX = dx;
    o.backOffsetY = dy;
    return true;
}

bool CheckTwoSided(const BatchOptions& o, bool sheetOnly, bool exporting, QString& error) {
    if (!o.twoSided()) return true;
    if (sheetOnly) {
        error = QStringLiteral(
            "--template and --calibration print no card; they take none of --back, --side and "
            "--back-offset, and only --calibration takes --duplex (the duplex calibration "
            "sheet)");
        return false;
    }
    // backOffsetX stands for both offsets, as TakeBackOffset sets them together.
    if (exporting && (o.duplexGiven || o.backOffsetX)) {
        error = QStringLiteral("--duplex and --back-offset apply to printing, not to --export");
        return false;
    }
    // A side that was not given compares unequal to Both and passes here.
    if (exporting && o.side == BatchOptions::Side::Both) {
        error = QStringLiteral("--export saves one side: --side front or --side back");
        return false;
    }
    if (!o.backFile.isEmpty() && o.side == BatchOptions::Side::Front) {
        error = QStringLiteral("--side front prints no back; --back is not used");
        return false;
    }
    return true;
}

DuplexPrint DuplexPrintOf(const BatchOptions& o, BatchOptions::Side side, const DuplexPrint& kept) {
    DuplexPrint duplex;
    duplex.sides = side == BatchOptions::Side::Front  ? PrintedSides::Front
                   : side == BatchOptions::Side::Back ? PrintedSides::Back
                                                      : PrintedSides::Both;
    duplex.edge = !o.duplexGiven                            ? kept.edge
                  : o.duplex == BatchOptions::Duplex::Short ? DuplexEdge::Short
                                                            : DuplexEdge::Long;
    // The back offset is replaced as a pair, never mixed with a kept one.
    duplex.back = o.backOffsetX ? BackOffset{*o.backOffsetX, o.backOffsetY.value_or(0)} : kept.back;
    return duplex;
}
