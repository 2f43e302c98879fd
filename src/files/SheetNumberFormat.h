#pragma once

#include <QString>

// A cell's number as a workbook shows it through the cell's number format (Excel's format
// codes). What is done:
// - "General" and the formats not listed below: the number with up to 15 significant digits,
//   no trailing zeros and no trailing ".0" (3 for 3.0, 0.3 for 0.30000000000000004).
// - Fixed formats ("0", "0.00", "#,##0", "0000", "0.0%", "¥#,##0" with literal text before or
//   after): the digits after the point, the thousands separators, the leading zeros and the
//   percent sign as the code says.
// - Dates and times: the day count from the workbook's epoch (1900 or 1904) written with the
//   code's year, month, day, hour, minute and second fields and its literal text (yyyy/m/d,
//   yyyy"年"m"月"d"日", h:mm:ss); a code with anything else in it (month or weekday names,
//   era years, AM/PM, elapsed hours, fractions of a second) is shown in ISO 8601 instead:
//   2024-04-01, 09:30:00, or 2024-04-01 09:30:00.
class SheetNumberFormat {
public:
    // The format of built-in number `id` (the codes Excel's Japanese edition writes for them);
    // General for one it does not know.
    static SheetNumberFormat builtIn(int id);
    // The format written as `code`.
    static SheetNumberFormat fromCode(const QString& code);

    bool isDate() const { return m_kind == Kind::Date; }
    QString format(double value, bool epoch1904) const;

private:
    enum class Kind { General, Text, Fixed, Date, IsoDate };
    Kind m_kind = Kind::General;
    // Fixed: the text around the number and the number's form.
    QString m_prefix, m_suffix;
    int m_decimals = 0;
    int m_leadingZeros = 1;
    bool m_thousands = false;
    bool m_percent = false;
    // Date: the code's first section.
    QString m_code;
};

// `value` with up to 15 significant digits and nothing after them: the General format.
QString GeneralNumber(double value);
