/*
 * Finds the brace fields in item texts, fills them in, and checks a card's fields before printing.
 * One scanner defines the syntax for both listing and filling, so the names that are checked are
 * the names that get replaced. The two message functions walk the items of both card sides through
 * forEachItem and stop at the first problem.
 */
#include "document/MergeFields.h"

#include "document/CardDocument.h"
#include "document/MergeData.h"
#include "document/MessageValue.h"
#include "document/SerialNumber.h"

#include <algorithm>

namespace {

// Walks `text`, handing literal runs to `literal` and field names to `field`.
template <typename Literal, typename Field>
void scan(const QString& text, Literal&& literal, Field&& field) {
    // A doubled brace is tested before a field, from left to right: "{{a}}" gives the literal text
    // {a}, while "{{{a}}}" gives a brace, the field a and a brace.
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && i + 1 < n && text[i + 1] == c) {
            literal(QStringView(text).mid(i, 1));
            i += 2;
            continue;
        }
        if (c == QLatin1Char('{')) {
            qsizetype end = i + 1;
            while (end < n && text[end] != QLatin1Char('}') && text[end] != QLatin1Char('{')) ++end;
            // The search also stops at a second "{", so in "{a{b}" the first brace and the a are
            // literal and b is the field. For "{}" the end equals i + 1 and both braces stay
            // literal.
            if (end < n && text[end] == QLatin1Char('}') && end > i + 1) {
                field(text.mid(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
        }
        // Literals are handed over one UTF-16 unit at a time, so a surrogate pair arrives in
        // halves that join again when appended in order.
        literal(QStringView(text).mid(i, 1));
        ++i;
    }
}

}  // namespace

bool TakesMergeFields(const CardItem& item) {
    return item.isLineOfText() || item.isQRCode() || item.isBarcode();
}

QStringList MergeFieldNames(const QString& text) {
    QStringList names;
    // Without an opening brace there can be no field, so most of the work is skipped for plain
    // text.
    if (!text.contains(QLatin1Char('{'))) return names;
    scan(
        text, [](QStringView) {},
        [&](const QString& name) {
            if (!names.contains(name)) names.append(name);
        });
    return names;
}

QString FillMergeFields(const QString& text, const std::function<QString(const QString&)>& value) {
    // A closing brace alone also needs the scan, because "}}" has to become one brace.
    if (!text.contains(QLatin1Char('{')) && !text.contains(QLatin1Char('}'))) return text;
    QString out;
    out.reserve(text.size());
    scan(
        text, [&](QStringView part) { out += part; },
        [&](const QString& name) { out += value(name); });
    return out;
}

QString WithFirstSerialNumbers(const QString& text) {
    const QStringList names = MergeFieldNames(text);
    if (std::none_of(names.begin(), names.end(),
                     [](const QString& name) { return SerialNumber::parse(name).has_value(); }))
        return text;
    return FillMergeFields(text, [](const QString& name) {
        const std::optional<SerialNumber> serial = SerialNumber::parse(name);
        // The scanner strips the braces from a name, so a field that is no serial number gets them
        // back here and {氏名} comes out as {氏名}.
        return serial ? serial->text(0) : QLatin1Char('{') + name + QLatin1Char('}');
    });
}

namespace {

// The items of both sides, the side shown first, each with the name a message gives it: its
// slot, and on the back "裏" before it.
void forEachItem(const CardDocument& doc,
                 const std::function<bool(const CardItem&, const QString& name)>& visit) {
    const CardDocument::Side sides[] = {{doc.ItemTable, doc.ItemCount, doc.EditPointer},
                                        doc.HiddenSide};
    for (int side = 0; side < 2; ++side) {
        // True for exactly one of the two sides: when the back is showing it is side 0, otherwise
        // side 1.
        const bool back = doc.ShowingBack == (side == 0);
        // Clamping keeps a negative or too large ItemCount from reaching the table index.
        const int count = std::clamp<int>(sides[side].ItemCount, 0, CardDocument::kLastSlot);
        for (int slot = 1; slot <= count; ++slot) {
            const QString name = back ? QStringLiteral("裏%1").arg(slot) : QString::number(slot);
            // A false from visit ends the whole walk, the other side included.
            if (!visit(sides[side].ItemTable[static_cast<std::size_t>(slot)], name)) return;
        }
    }
}

}  // namespace

std::optional<QString> MissingMergeFieldMessage(const CardDocument& doc, const MergeData& data) {
    std::optional<QString> message;
    forEachItem(doc, [&](const CardItem& item, const QString& slot) {
        if (!TakesMergeFields(item)) return true;
        for (const QString& name : MergeFieldNames(item.Text)) {
            // Columns are looked up before serial numbers, so a column whose name reads like a
            // serial number wins and supplies its own value.
            if (data.columnIndex(name) >= 0) continue;
            if (SerialNumber::isSerialName(name)) {
                if (SerialNumber::parse(name)) continue;
                message = SerialNumber::badFieldMessage(name, slot);
                return false;
            }
            // A workbook's sheet is named with the row of its column names.
            const QString sheet =
                data.Sheet.isEmpty()
                    ? QString()
                    : QStringLiteral("シート「%1」、").arg(MessageValue(data.Sheet));
            // All five values go into one arg call, which replaces them in a single pass, so a
            // "%2" inside a column or file name is not taken for a placeholder.
            message = QStringLiteral("差し込みデータに列「%1」がありません。(%2)\r%3：%4%5行目")
                          .arg(MessageValue(name), slot, data.FileName, sheet,
                               QString::number(data.HeaderLine));
            return false;
        }
        return true;
    });
    return message;
}

std::optional<QString> SerialNumberWithoutTableMessage(const CardDocument& doc) {
    std::optional<QString> message;
    forEachItem(doc, [&](const CardItem& item, const QString& slot) {
        if (!TakesMergeFields(item)) return true;
        for (const QString& name : MergeFieldNames(item.Text)) {
            // Only the name is tested, not whether it parses, so a serial number written wrong is
            // reported here too. Ordinary fields are passed over, since without a table they print
            // as they stand.
            if (!SerialNumber::isSerialName(name)) continue;
            message = QStringLiteral(
                          "名刺に連番「{%1}」があります。(%2)\r"
                          "連番は差し込み印刷で印刷する名刺に1枚ずつ振る番号です。差し込み印刷で"
                          "印刷してください（差し込みデータの枚数の列で、1行から何枚でも"
                          "印刷できます）。")
                          .arg(MessageValue(name), slot);
            return false;
        }
        return true;
    });
    return message;
}
