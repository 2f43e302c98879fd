#include "files/CardFileFormat.h"

#include "files/FieldReader.h"
#include "files/QRContentEscape.h"
#include "ports/Prompter.h"
#include "text/Cp932Codec.h"

#include <QList>

#include <cmath>

namespace {

const QString kHeader = QStringLiteral("タヴリン Data File");
const QString kOldHeader = QStringLiteral("ベルノ Data File");
constexpr int kWrittenLastNumberColumn = 10;
constexpr int kWrittenLastStringColumn = 1;
// The first reserved field of the description line tells a portrait card (1) from a landscape
// one (0, as every older file has it). The older program neither tests nor keeps the field: it
// reads a portrait card's items as they are and shows the card landscape.
constexpr int kPortraitCard = 1;
// A card with a back stores it after the front's end line: the line "裏",ItemCount,EditPointer,
// then its slots 0 ... ItemCount as the front's, then an end line of its own. The older
// program stops reading after the front's last slot and never sees it; a card without a back
// writes nothing there, so its file is as it always was.
const QString kBackMark = QStringLiteral("裏");

// A QR code's content, and a Code 128's text, which may hold a double quote, are stored escaped.
bool storedEscaped(const CardItem& item) { return item.isQRCode() || item.isCode128(); }

QString quoted(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

// A text that is only informative (the recorded folder and name): what the format cannot carry
// becomes "?", so that the rest of the file stays readable.
QString informative(QString s) {
    for (QChar& c : s)
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char('?');
    return s;
}

void appendSlot(QString& out, const CardItem& item) {
    for (int c = 0; c < CardItem::kNumberColumns; ++c) {
        if (c > 0) out += QLatin1Char(',');
        out += item.number(c).recordText();
    }
    out += QLatin1String("\r\n");
    out += quoted(item.FontName) + QLatin1String("\r\n");
    out += quoted(storedEscaped(item) ? EscapeQRContent(item.Text) : item.Text) +
           QLatin1String("\r\n");
}

// Numeric cells in file order. A cell the file ends before takes the value of the cell read
// before it (0 when none was); text that is no number makes an empty cell, and its slot is
// remembered for the notice after the read.
class CellReader {
public:
    explicit CellReader(FieldReader& fields) : m_fields(fields) {}

    Cell next(int slot) {
        const std::optional<FieldReader::Value> v = m_fields.readValue();
        if (!v) return m_previous;
        std::optional<Cell> cell = FieldReader::cellOf(*v);
        if (!cell) {
            if (slot >= 0 && (m_unreadableSlots.isEmpty() || m_unreadableSlots.back() != slot))
                m_unreadableSlots.push_back(slot);
            cell = Cell();
        }
        m_previous = *cell;
        return *cell;
    }

    const QList<int>& unreadableSlots() const { return m_unreadableSlots; }

private:
    FieldReader& m_fields;
    Cell m_previous = Cell::integer(0);
    QList<int> m_unreadableSlots;
};

// The header and the description line.
struct Description {
    Cell Orientation;  // the first reserved field
    Cell LastNumberColumn;
    Cell ItemCount;
    Cell EditPointer;
    bool Complete = true;  // all ten fields were there
    bool Numbers = true;   // the numeric fields held numbers
};

Description readHead(FieldReader& fields, FileDialogState& dialog, Prompter& prompter) {
    QString header;
    if (std::optional<QString> h = fields.readText()) header = *h;
    if (header != kOldHeader && header != kHeader) {
        // The notice repeats what was read, but only as much as a reader takes in: a file of
        // one endless line would otherwise fill the message box (or standard error) with it.
        constexpr qsizetype kShownHeader = 64;
        const QString shown =
            header.size() > kShownHeader ? header.left(kShownHeader) + QStringLiteral("…") : header;
        prompter.notify(QStringLiteral("ヘッダに異常が見つかりました (") + shown +
                        QStringLiteral(")"));
    }

    Description d;
    Cell previous = Cell::integer(0);
    auto number = [&]() {
        const std::optional<FieldReader::Value> v = fields.readValue();
        if (!v) {
            d.Complete = false;
            return previous;
        }
        std::optional<Cell> c = FieldReader::cellOf(*v);
        if (!c) {
            d.Numbers = false;
            c = Cell();
        }
        previous = *c;
        return *c;
    };
    d.Orientation = number();
    for (int i = 1; i < 4; ++i) number();  // reserved
    d.LastNumberColumn = number();
    number();  // the last string column: always 1
    if (std::optional<QString> dir = fields.readText())
        dialog.SelFileDir = *dir;
    else
        d.Complete = false;
    if (std::optional<QString> name = fields.readText())
        dialog.SelFileName = *name;
    else
        d.Complete = false;
    d.ItemCount = number();
    d.EditPointer = number();
    return d;
}

bool isCount(const Cell& c) { return c.value() >= 0 && c.value() == std::floor(c.value()); }

// The description line can be trusted to read the slots by.
bool sound(const Description& d, bool useEditPointer) {
    return d.Complete && d.Numbers && isCount(d.LastNumberColumn) && isCount(d.ItemCount) &&
           (!useEditPointer || isCount(d.EditPointer));
}

bool lastNumberColumnValid(const Cell& c) { return !(c.value() < 8 || c.value() > 10); }

void refuseAsInvalid(Prompter& prompter) { prompter.notify(QStringLiteral("データが不正です！")); }

void readSlot(FieldReader& fields, CellReader& cells, int lastNumberColumn, CardItem& item,
              int slot) {
    for (int c = 0; c <= lastNumberColumn; ++c) item.number(c) = cells.next(slot);
    if (lastNumberColumn == 8) item.number(9) = Cell();
    if (lastNumberColumn <= 9) item.number(10) = Cell::integer(0);
    if (std::optional<QString> t = fields.readText()) item.FontName = *t;
    if (std::optional<QString> t = fields.readText())
        item.Text = storedEscaped(item) ? UnescapeQRContent(*t) : *t;
}

void reportUnreadable(const CellReader& cells, Prompter& prompter, const QString& side = {}) {
    if (cells.unreadableSlots().isEmpty()) return;
    QString list;
    for (int s : cells.unreadableSlots()) list += side + QStringLiteral("[%1]").arg(s);
    prompter.notify(QStringLiteral("数値として読めない値を空の値として読み込みました。\r") + list);
}

// What follows the front's slots: nothing more (a card without a back, every older file), or
// the back, read into `back` with `cells`. A back whose line is broken or whose counts are
// out of range refuses the whole file, with its message.
enum class BackSection { Absent, Read, Refused };

BackSection readBack(FieldReader& fields, CellReader& cells, int lastNumberColumn,
                     CardDocument::Side& back, Prompter& prompter) {
    const std::optional<QString> end = fields.readLine();
    if (!end || end->trimmed() != QLatin1String("-1,-1,-1,-1")) return BackSection::Absent;
    const std::optional<QString> mark = fields.readText();
    if (!mark || *mark != kBackMark) return BackSection::Absent;
    std::optional<Cell> count;
    std::optional<Cell> editPointer;
    if (const std::optional<FieldReader::Value> v = fields.readValue(); v && v->number)
        count = FieldReader::cellOf(*v);
    if (const std::optional<FieldReader::Value> v = fields.readValue(); v && v->number)
        editPointer = FieldReader::cellOf(*v);
    if (!count || !editPointer || !isCount(*count) || !isCount(*editPointer)) {
        refuseAsInvalid(prompter);
        return BackSection::Refused;
    }
    if (count->value() > CardDocument::kLastSlot) {
        prompter.notify(QStringLiteral("データが大きすぎます"));
        return BackSection::Refused;
    }
    if (editPointer->value() > count->value()) {
        prompter.notify(QStringLiteral("編集ポインタが異常です"));
        return BackSection::Refused;
    }
    back.ItemCount = static_cast<std::int16_t>(count->value());
    back.EditPointer = static_cast<std::int16_t>(editPointer->value());
    for (int slot = 0; slot <= back.ItemCount; ++slot)
        readSlot(fields, cells, lastNumberColumn, back.ItemTable[static_cast<std::size_t>(slot)],
                 slot);
    return BackSection::Read;
}

}  // namespace

namespace {

std::optional<UnstorableText> findUnstorableText(const CardDocument::Side& side, bool back) {
    const int last = std::min<int>(side.ItemCount, CardDocument::kLastSlot);
    for (int slot = 0; slot <= last; ++slot) {
        const CardItem& item = side.ItemTable[static_cast<std::size_t>(slot)];
        for (int column = 0; column < CardItem::kStringColumns; ++column) {
            // A QR code's content is stored escaped: it holds whatever it holds.
            if (column == 1 && storedEscaped(item)) continue;
            const QString& s = item.string(column);
            for (const QChar c : s) {
                if (c == QLatin1Char('"'))
                    return UnstorableText{slot, column, UnstorableText::Reason::Quote, QString(),
                                          back};
                if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
                    return UnstorableText{slot, column, UnstorableText::Reason::LineBreak,
                                          QString(), back};
            }
            const qsizetype bad = Cp932Codec::firstUnheld(s);
            if (bad >= 0) {
                qsizetype length = 1;
                if (s[bad].isHighSurrogate() && bad + 1 < s.size() && s[bad + 1].isLowSurrogate())
                    length = 2;
                return UnstorableText{slot, column, UnstorableText::Reason::Character,
                                      s.mid(bad, length), back};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<UnstorableText> FindUnstorableText(const CardDocument& doc) {
    if (std::optional<UnstorableText> t = findUnstorableText(doc.Front(), false)) return t;
    if (doc.HasBack()) return findUnstorableText(doc.Back(), true);
    return std::nullopt;
}

QString UnstorableTextMessage(const UnstorableText& t) {
    const QString where =
        QStringLiteral("%1[%2] の%3")
            .arg(t.Back ? QStringLiteral("裏面の") : QString())
            .arg(t.Slot)
            .arg(t.Column == 0 ? QStringLiteral("フォント名") : QStringLiteral("テキスト"));
    switch (t.Why) {
        case UnstorableText::Reason::Quote:
            return where + QStringLiteral("に二重引用符 (\") があるため、書き込めません。");
        case UnstorableText::Reason::LineBreak:
            return where + QStringLiteral("に改行があるため、書き込めません。");
        case UnstorableText::Reason::Character: {
            const char32_t code = t.Character.size() == 2 && t.Character[0].isHighSurrogate()
                                      ? QChar::surrogateToUcs4(t.Character[0], t.Character[1])
                                      : t.Character[0].unicode();
            const QString hex = QStringLiteral("%1")
                                    .arg(static_cast<uint>(code), 4, 16, QLatin1Char('0'))
                                    .toUpper();
            return where + QStringLiteral("の文字「%1」(U+%2) はファイルに書き込めません。")
                               .arg(t.Character, hex);
        }
    }
    return where;
}

QByteArray CardFileBytes(const CardDocument& doc) {
    const CardDocument::Side front = doc.Front();
    const int count = std::clamp<int>(front.ItemCount, 0, CardDocument::kLastSlot);
    QString out;
    out.reserve(200 + (count + 1) * 360);
    out += quoted(kHeader) + QLatin1String("\r\n");
    out += QStringLiteral("%1,0,0,0,%2,%3,")
               .arg(doc.Portrait ? kPortraitCard : 0)
               .arg(kWrittenLastNumberColumn)
               .arg(kWrittenLastStringColumn);
    out += quoted(informative(doc.DataDir)) + QLatin1Char(',') +
           quoted(informative(doc.DataFileName)) + QLatin1Char(',');
    out += QStringLiteral("%1,%2\r\n").arg(count).arg(std::clamp<int>(front.EditPointer, 0, count));
    for (int slot = 0; slot <= count; ++slot)
        appendSlot(out, front.ItemTable[static_cast<std::size_t>(slot)]);
    out += QLatin1String("-1,-1,-1,-1\r\n");
    if (doc.HasBack()) {
        const CardDocument::Side back = doc.Back();
        const int backCount = std::clamp<int>(back.ItemCount, 0, CardDocument::kLastSlot);
        out += quoted(kBackMark) + QStringLiteral(",%1,%2\r\n")
                                       .arg(backCount)
                                       .arg(std::clamp<int>(back.EditPointer, 0, backCount));
        for (int slot = 0; slot <= backCount; ++slot)
            appendSlot(out, back.ItemTable[static_cast<std::size_t>(slot)]);
        out += QLatin1String("-1,-1,-1,-1\r\n");
    }
    return Cp932Codec::encode(out);
}

bool ReadCardBytes(QByteArrayView bytes, CardDocument& doc, FileDialogState& dialog,
                   Prompter& prompter) {
    FieldReader fields(bytes);
    const Description d = readHead(fields, dialog, prompter);
    if (d.ItemCount.value() > CardDocument::kLastSlot) {
        prompter.notify(QStringLiteral("データが大きすぎます"));
        return false;
    }
    if (d.EditPointer.value() > d.ItemCount.value()) {
        prompter.notify(QStringLiteral("編集ポインタが異常です"));
        return false;
    }
    if (!lastNumberColumnValid(d.LastNumberColumn) || !sound(d, true)) {
        refuseAsInvalid(prompter);
        return false;
    }
    const int lastNumberColumn = static_cast<int>(d.LastNumberColumn.value());
    CardDocument::Side front = doc.Front();
    front.ItemCount = static_cast<std::int16_t>(d.ItemCount.value());
    front.EditPointer = static_cast<std::int16_t>(d.EditPointer.value());
    CellReader cells(fields);
    for (int slot = 0; slot <= front.ItemCount; ++slot)
        readSlot(fields, cells, lastNumberColumn, front.ItemTable[static_cast<std::size_t>(slot)],
                 slot);
    CardDocument::Side back = doc.Back();
    CellReader backCells(fields);
    const BackSection section = readBack(fields, backCells, lastNumberColumn, back, prompter);
    if (section == BackSection::Refused) return false;
    if (section == BackSection::Absent) {
        back.ItemCount = 0;
        back.EditPointer = 0;
    }
    doc.ShowSide(false);
    doc.ItemTable = front.ItemTable;
    doc.ItemCount = front.ItemCount;
    doc.EditPointer = front.EditPointer;
    doc.HiddenSide = back;
    // Anything but the mark of a portrait card is a landscape card, as the older program wrote.
    doc.Portrait = d.Orientation.value() == kPortraitCard;
    doc.Modified = false;
    reportUnreadable(cells, prompter);
    reportUnreadable(backCells, prompter, QStringLiteral("裏"));
    return true;
}

bool InsertCardBytes(QByteArrayView bytes, CardDocument& doc, FileDialogState& dialog,
                     Prompter& prompter) {
    FieldReader fields(bytes);
    const Description d = readHead(fields, dialog, prompter);
    if (!lastNumberColumnValid(d.LastNumberColumn) || !sound(d, false)) {
        refuseAsInvalid(prompter);
        return false;
    }
    if (doc.ItemCount + d.ItemCount.value() > CardDocument::kLastSlot) {
        prompter.notify(QStringLiteral("データが大きすぎます"));
        return false;
    }
    const int lastNumberColumn = static_cast<int>(d.LastNumberColumn.value());
    CellReader cells(fields);
    CardItem discarded;
    readSlot(fields, cells, lastNumberColumn, discarded, -1);  // the file's slot 0
    const int first = doc.ItemCount + 1;
    const int last = doc.ItemCount + static_cast<int>(d.ItemCount.value());
    for (int t = first; t <= last; ++t) {
        readSlot(fields, cells, lastNumberColumn, doc.ItemTable[static_cast<std::size_t>(t)], t);
        ++doc.ItemCount;
    }
    doc.EditPointer = doc.ItemCount;
    doc.Modified = true;
    reportUnreadable(cells, prompter);
    return true;
}
