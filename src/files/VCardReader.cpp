// The address book (.vcf, vCard 2.1, 3.0 and 4.0): one row per contact, with the columns of
// VCardColumns().
#include "document/MessageValue.h"
#include "files/MergeTableReader.h"
#include "files/WorkbookReader.h"
#include "text/Cp932Codec.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <array>
#include <optional>
#include <vector>

namespace {

// The values index a row, its ranks and kColumnNames, so they must run from 0 without gaps, with
// ColumnCount last.
enum Column {
    FN,
    FNReading,
    Family,
    Given,
    Middle,
    Prefix,
    Suffix,
    FamilyReading,
    GivenReading,
    Org,
    OrgUnit,
    OrgReading,
    Title,
    Tel,
    TelWork,
    TelHome,
    TelCell,
    TelFax,
    Email,
    EmailWork,
    EmailHome,
    Adr,
    AdrPostalCode,
    AdrRegion,
    AdrLocality,
    AdrStreet,
    AdrExtended,
    AdrPoBox,
    AdrCountry,
    Url,
    Note,
    ColumnCount
};

// Stands in the order of Column. Two names exchanged here would still compile, but would put the
// values under the wrong headings.
const char16_t* const kColumnNames[ColumnCount] = {
    u"FN",         u"FN:よみ",  u"N:姓",         u"N:名",         u"N:ミドルネーム",
    u"N:敬称",     u"N:称号",   u"N:姓:よみ",    u"N:名:よみ",    u"ORG",
    u"ORG:部署",   u"ORG:よみ", u"TITLE",        u"TEL",          u"TEL:WORK",
    u"TEL:HOME",   u"TEL:CELL", u"TEL:FAX",      u"EMAIL",        u"EMAIL:WORK",
    u"EMAIL:HOME", u"ADR",      u"ADR:郵便番号", u"ADR:都道府県", u"ADR:市区町村",
    u"ADR:番地",   u"ADR:建物", u"ADR:私書箱",   u"ADR:国",       u"URL",
    u"NOTE",
};

// A line as it stands in the file, before unfolding. `bytes` looks into the caller's data and owns
// nothing; `number` counts from 1 and is what the error messages show.
struct PhysicalLine {
    QByteArrayView bytes;
    int number;
};

// Ends a line at CR LF, at a lone CR or at a lone LF. The loop runs one step past the last byte so
// that a last line without an end is kept too; a file that does end in a line break yields one
// more, empty line, which readContacts passes over.
std::vector<PhysicalLine> splitLines(QByteArrayView bytes) {
    std::vector<PhysicalLine> lines;
    qsizetype start = 0;
    int number = 1;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
        lines.push_back({bytes.sliced(start, i - start), number++});
        // Takes CR LF as one end. Without this step each such line would be followed by an empty
        // one, the line numbers would double, and folded lines would no longer stand next to the
        // line they continue.
        if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return lines;
}

// The offset of the colon that ends the name and the parameters, outside double quotes; -1.
qsizetype valueColon(QByteArrayView line) {
    // A quoted parameter may hold a colon: in TEL;X="a:b":123 the one before 123 is found, not the
    // one inside the quotes.
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ':' && !quoted) return i;
    }
    return -1;
}

// Looks through the whole head, since vCard 2.1 allows the bare word as well as
// ENCODING=QUOTED-PRINTABLE. It is needed before parseHead runs, because it decides how the
// physical lines are joined.
bool saysQuotedPrintable(QByteArrayView head) {
    return QByteArray(head.data(), head.size()).toUpper().contains("QUOTED-PRINTABLE");
}

// "ENCODING=B" is the short form of vCard 3.0, while 2.1 writes BASE64 out.
bool saysBase64(QByteArrayView head) {
    const QByteArray upper = QByteArray(head.data(), head.size()).toUpper();
    return upper.contains("BASE64") || upper.contains("ENCODING=B");
}

// "=E3" becomes the byte 14 * 16 + 3 = 227. An "=" without two hex digits behind it is copied as
// it is, so damaged text stays visible instead of failing. The result is bytes, not text: one
// character may take several of them, so the character set is applied only afterwards.
QByteArray decodeQuotedPrintable(QByteArrayView bytes) {
    QByteArray out;
    out.reserve(bytes.size());
    auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '=' && i + 2 < bytes.size() + 0 && hex(bytes[i + 1]) >= 0 &&
            hex(bytes[i + 2]) >= 0) {
            out.append(static_cast<char>(hex(bytes[i + 1]) * 16 + hex(bytes[i + 2])));
            i += 2;
        } else {
            out.append(bytes[i]);
        }
    }
    return out;
}

// Strict UTF-8 (the check MergeTableReader makes of a whole file).
bool isUtf8(QByteArrayView bytes) {
    return MergeTableReader::detectEncoding(bytes) == MergeTableReader::Encoding::Utf8;
}

// A value's parts split at the semicolons that are not escaped, each unescaped.
QStringList splitValue(const QString& value, QChar separator) {
    QStringList parts;
    QString part;
    // Splitting and unescaping happen in one pass, because an escaped separator must not split:
    // with ";" the value a\;b;c gives "a;b" and "c". The last part is always added, so even an
    // empty value yields one empty part.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as an ordinary character.
        // One before an unknown letter is kept together with that letter.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            if (next == u'n' || next == u'N')
                part += u'\n';
            else if (next == u',' || next == u';' || next == u'\\' || next == u':')
                part += next;
            else
                part += QStringView(value).sliced(i - 1, 2);
        } else if (c == separator) {
            parts.append(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.append(part);
    return parts;
}

// Uses the separator NUL, which text does not normally hold, so the value comes back as one part
// with only its escapes undone.
QString unescape(const QString& value) { return splitValue(value, QChar(0)).join(QString()); }

// One logical line within a contact. The value stays undecoded until addContact asks for it
// through text(), since its encoding depends on the parameters.
struct Property {
    QString name;                    // upper case, without the group
    QSet<QString> types;             // upper case; 2.1's bare parameters among them
    QHash<QString, QString> params;  // upper-case names to their values, quotes taken off
    QByteArray raw;                  // the value's bytes as in the file
    int line = 0;
};

// The name and the parameters of a logical line (before its colon).
void parseHead(QByteArrayView head, Property& p) {
    QList<QByteArray> pieces;
    QByteArray piece;
    bool quoted = false;
    for (char c : head) {
        // The quotes stay in the piece here and come off only further down, where a value is known
        // to be quoted on both sides.
        if (c == '"') quoted = !quoted;
        if (c == ';' && !quoted) {
            pieces.append(piece);
            piece.clear();
        } else {
            piece.append(c);
        }
    }
    pieces.append(piece);
    QByteArray name = pieces.takeFirst().trimmed().toUpper();
    // Takes off a group: "item1.TEL" becomes "TEL".
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) name = name.mid(dot + 1);
    p.name = QString::fromLatin1(name);
    for (const QByteArray& param : pieces) {
        const qsizetype eq = param.indexOf('=');
        const QString key =
            QString::fromLatin1(eq < 0 ? QByteArray() : param.left(eq).trimmed().toUpper());
        QString value = QString::fromUtf8(eq < 0 ? param.trimmed() : param.mid(eq + 1).trimmed());
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // TEL;WORK;FAX, TEL;TYPE=WORK;TYPE=FAX and TEL;TYPE="work,fax" all end as the types WORK
        // and FAX, so the code that reads them needs to know only one form. Other parameters go
        // into `params`, where a repeated name keeps its last value.
        if (key.isEmpty() || key == u"TYPE") {
            for (const QString& t : value.split(u',')) p.types.insert(t.trimmed().toUpper());
            continue;
        }
        p.params.insert(key, value);
    }
}

// Reads one address book in stages: read() settles the file's encoding, readContacts() joins
// physical lines into properties and finds where contacts begin and end, and addContact() makes
// each contact a row. The first error stops the whole read: the failing method sets m_error and
// returns false or no value, and its callers pass that on.
class VCardParser {
public:
    VCardParser(QByteArrayView bytes, const QString& file) : m_bytes(bytes), m_file(file) {}

    MergeTableReader::Result read() {
        MergeTableReader::Result result;
        // The byte order mark would otherwise become part of the first name, and that BEGIN would
        // not be recognized.
        if (m_bytes.startsWith("\xEF\xBB\xBF")) m_bytes = m_bytes.sliced(3);
        // A line may be folded inside a character: the encoding is told from the lines
        // unfolded.
        QByteArray unfolded(m_bytes.data(), m_bytes.size());
        // The CR LF forms come first: replacing "\n " earlier would leave the CR behind in the
        // middle of the line. This copy serves only to detect the encoding; the contacts are read
        // from m_bytes, where the line numbers are still right.
        for (const char* fold : {"\r\n ", "\r\n\t", "\n ", "\n\t"}) unfolded.replace(fold, "");
        result.encoding = MergeTableReader::detectEncoding(unfolded);
        m_encoding = result.encoding;
        MergeData data;
        data.FileName = m_file;
        for (int c = 0; c < ColumnCount; ++c)
            data.Columns.append(QString::fromUtf16(kColumnNames[c]));
        if (!readContacts(data)) {
            result.error = m_error;
            return result;
        }
        result.data = std::move(data);
        return result;
    }

private:
    // The last part of most messages: file and line, and the property or column where one is
    // given.
    QString place(int line, const QString& property = QString()) const {
        QString text = QStringLiteral("%1：%2行目").arg(m_file, QString::number(line));
        if (!property.isEmpty()) text += QStringLiteral("「%1」").arg(MessageValue(property));
        return text;
    }

    // Each turn of the loop takes one logical line, moving `i` over the physical lines joined to
    // it. Properties are collected between BEGIN and END and handed to addContact at the END.
    // Lines outside a contact are ignored, so text around the contacts does no harm.
    bool readContacts(MergeData& data) {
        const std::vector<PhysicalLine> lines = splitLines(m_bytes);
        int begin = 0;  // the line of the open contact's BEGIN, 0 outside one
        int depth = 0;  // contacts inside it (an agent's), passed over
        bool any = false;
        std::vector<Property> properties;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            Property p;
            p.line = lines[i].number;
            QByteArray logical(lines[i].bytes.data(), lines[i].bytes.size());
            // Stays right while the line grows, because the joins below take off or add bytes only
            // behind the colon.
            const qsizetype colon = valueColon(logical);
            const QByteArrayView head =
                colon < 0 ? QByteArrayView() : QByteArrayView(logical).first(colon);
            // Told before the line grows: `head` looks into it.
            const bool qp = colon >= 0 && saysQuotedPrintable(head);
            // The further lines of base64 data are stepped over, not joined. They hold no colon,
            // since base64 has none, and would otherwise be reported below as unreadable lines of
            // the contact.
            const bool base64 = colon >= 0 && saysBase64(head);
            // Quoted-printable's soft line breaks: a line that ends in "=" goes on in the next.
            while (qp && logical.endsWith('=') && i + 1 < lines.size()) {
                // The "=" is only the mark of the break. "=E3=81=" followed by "=82" gives
                // "=E3=81=82", one character that was split over two lines. The next line is added
                // whole, with its leading blanks.
                logical.chop(1);
                logical.append(lines[++i].bytes);
            }
            // Folded lines: a line that begins with a blank goes on from the one before.
            while (i + 1 < lines.size() && !lines[i + 1].bytes.isEmpty() &&
                   (lines[i + 1].bytes[0] == ' ' || lines[i + 1].bytes[0] == '\t')) {
                // Only the first blank belongs to the fold; further ones are part of the value.
                logical.append(lines[++i].bytes.sliced(1));
            }
            // Base64 in vCard 2.1 may go on in lines of its own, to an empty line.
            if (base64)
                while (i + 1 < lines.size() && !lines[i + 1].bytes.isEmpty() &&
                       valueColon(lines[i + 1].bytes) < 0)
                    ++i;
            if (logical.trimmed().isEmpty()) continue;
            // Within a contact a line without a colon means damaged data, so the file is refused
            // rather than a value lost unnoticed.
            if (colon < 0) {
                if (begin) {
                    m_error = QStringLiteral(
                                  "差し込みデータの連絡先に読めない行があります（「:"
                                  "」がありません）。\r") +
                              place(p.line);
                    return false;
                }
                continue;  // text between the contacts
            }
            parseHead(QByteArrayView(logical).first(colon), p);
            p.raw = logical.mid(colon + 1);
            // Trimmed and in upper case, so "begin:vcard" with blanks at its end counts too.
            const QByteArray value = p.raw.trimmed().toUpper();
            if (p.name == u"BEGIN" && value == "VCARD") {
                // `begin` holds a line number, and those start at 1, so 0 can mean that no contact
                // is open. A BEGIN inside an open contact only raises the depth.
                if (begin) {
                    ++depth;
                } else {
                    begin = p.line;
                    properties.clear();
                }
                continue;
            }
            if (p.name == u"END" && value == "VCARD") {
                if (!begin) {
                    m_error =
                        QStringLiteral(
                            "差し込みデータの END:VCARD の前に BEGIN:VCARD がありません。\r") +
                        place(p.line);
                    return false;
                }
                // An END closes the inner contact first. With BEGIN, BEGIN, END, END the depth
                // goes 0, 1, 0, and only the second END adds a row.
                if (depth > 0) {
                    --depth;
                    continue;
                }
                any = true;
                // Passes the line of the BEGIN, so a message about the contact as a whole points
                // to its start.
                if (!addContact(properties, begin, data)) return false;
                begin = 0;
                continue;
            }
            // Properties of an inner contact are left out, or an agent's telephone number could
            // land in the row of the outer contact.
            if (begin && depth == 0) properties.push_back(std::move(p));
        }
        // The file ended inside a contact, perhaps because it was cut short. The whole read fails,
        // so contacts read before it are not returned either.
        if (begin) {
            m_error = QStringLiteral("差し込みデータの連絡先に END:VCARD がありません。\r") +
                      place(begin);
            return false;
        }
        if (!any) {
            m_error =
                QStringLiteral(
                    "差し込みデータに連絡先がありません（BEGIN:VCARD の行がありません）。\r") +
                m_file;
            return false;
        }
        return true;
    }

    // The text of the property's value: quoted-printable undone, then its character set.
    std::optional<QString> text(const Property& p) {
        // The encoding may be a named parameter or, in vCard 2.1, a bare word, which parseHead
        // puts among the types.
        const bool qp =
            p.params.value(QStringLiteral("ENCODING")).toUpper() == u"QUOTED-PRINTABLE" ||
            p.types.contains(QStringLiteral("QUOTED-PRINTABLE"));
        const QByteArray bytes = qp ? decodeQuotedPrintable(p.raw) : p.raw;
        const QString charset = p.params.value(QStringLiteral("CHARSET")).toUpper();
        QString out;
        bool utf8;
        if (charset.isEmpty()) {
            // Quoted-printable hides the bytes from the file's encoding: they tell their own.
            utf8 = qp ? isUtf8(bytes) : m_encoding == MergeTableReader::Encoding::Utf8;
        } else if (charset == u"UTF-8" || charset == u"UTF8") {
            utf8 = true;
        } else if (charset == u"SHIFT_JIS" || charset == u"SHIFT-JIS" || charset == u"SJIS" ||
                   charset == u"CP932" || charset == u"WINDOWS-31J" || charset == u"MS_KANJI") {
            utf8 = false;
        } else if (charset == u"US-ASCII" || charset == u"ISO-8859-1") {
            // In Latin-1 each byte is a character, so this branch needs no check for unreadable
            // bytes.
            out = QString::fromLatin1(bytes);
            return out;
        } else {
            m_error = QStringLiteral(
                          "差し込みデータの連絡先の文字コード「%1」は読めません（UTF-8かShift_"
                          "JISにしてください）。\r")
                          .arg(MessageValue(charset)) +
                      place(p.line, p.name);
            return std::nullopt;
        }
        if (utf8) {
            // Checked before decoding, because QString::fromUtf8 does not fail on bad bytes but
            // puts replacement characters in their place.
            if (!isUtf8(bytes)) return unreadable(p);
            out = QString::fromUtf8(bytes);
        } else {
            out = Cp932Codec::decode(bytes);
            // Here the check comes after decoding: a replacement character in the result is taken
            // as the sign of bytes that could not be read.
            if (out.contains(QChar::ReplacementCharacter)) return unreadable(p);
        }
        // CR LF goes first; the other way round, each would turn into two line feeds.
        out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        out.replace(u'\r', u'\n');
        return out;
    }

    // Returns no value, so that text() can set the message and give up in one statement.
    std::optional<QString> unreadable(const Property& p) {
        m_error =
            QStringLiteral(
                "差し込みデータに読めない文字があります（UTF-8でもシフトJISでもありません）。\r") +
            place(p.line, p.name);
        return std::nullopt;
    }

    // Versions 2.1 and 3.0 mark preference as a type, while 4.0 uses a parameter such as PREF=1.
    // Having the parameter is enough here, whatever its number.
    static bool preferred(const Property& p) {
        return p.types.contains(QStringLiteral("PREF")) ||
               p.params.contains(QStringLiteral("PREF"));
    }

    // Goes over the properties once, filling plain columns directly and setting aside what depends
    // on several properties: the address and the readings. Those are settled after the loop,
    // because the properties may come in any order. The row joins `data` only at the very end, so
    // a contact that fails leaves nothing behind.
    bool addContact(const std::vector<Property>& properties, int line, MergeData& data) {
        if (data.rowCount() >= MergeTableReader::kMostRows) {
            m_error = QStringLiteral("差し込みデータの行が多すぎます（%1件まで）。\r")
                          .arg(MergeTableReader::kMostRows) +
                      place(line);
            return false;
        }
        // Counts the row about to be added: with two rows stored, the third makes 3 * 31 = 93
        // values. The cast comes before the multiplication, so the product is worked out in 64
        // bits.
        if (static_cast<qint64>(data.Rows.size() + 1) * ColumnCount >
            MergeTableReader::kMostValues) {
            m_error =
                QStringLiteral("差し込みデータの項目が多すぎます（列の数×件数で%1項目まで）。\r")
                    .arg(MergeTableReader::kMostValues) +
                place(line);
            return false;
        }
        QStringList row(ColumnCount, QString());
        // Whether a column was filled by a preferred property, which a later one does not
        // replace; a column filled by a plain one is replaced only by a preferred one.
        std::array<int, ColumnCount> rank{};
        auto put = [&](int column, const QString& value, bool pref) {
            const int r = pref ? 2 : 1;
            // With a plain "1", a preferred "2" and a plain "3", the column takes "1", changes to
            // "2" and keeps it. Among equals the first stays. An empty value claims nothing, so a
            // later property can still fill the column.
            if (value.isEmpty() || rank[column] >= r) return;
            row[column] = value;
            rank[column] = r;
        };
        QString sortString;
        std::array<QString, 2> phonetic, sortAs, sound;  // family and given readings
        QString orgReading;
        // Points into `properties`, which does not change during this call.
        const Property* address = nullptr;
        QStringList addressParts;
        for (const Property& p : properties) {
            static const QSet<QString> kRead = {QStringLiteral("FN"),
                                                QStringLiteral("N"),
                                                QStringLiteral("ORG"),
                                                QStringLiteral("TITLE"),
                                                QStringLiteral("TEL"),
                                                QStringLiteral("EMAIL"),
                                                QStringLiteral("ADR"),
                                                QStringLiteral("URL"),
                                                QStringLiteral("NOTE"),
                                                QStringLiteral("SOUND"),
                                                QStringLiteral("SORT-STRING"),
                                                QStringLiteral("X-PHONETIC-LAST-NAME"),
                                                QStringLiteral("X-PHONETIC-FIRST-NAME"),
                                                QStringLiteral("X-PHONETIC-ORG")};
            // Tested before text() is called, so that a property this reader has no use for, such
            // as a photo, cannot fail the contact with an unknown character set or unreadable
            // bytes.
            if (!kRead.contains(p.name)) continue;
            const std::optional<QString> value = text(p);
            if (!value) return false;
            const bool pref = preferred(p);
            const QString& n = p.name;
            if (n == u"FN") {
                put(FN, unescape(*value).trimmed(), false);
            } else if (n == u"N") {
                const QStringList parts = splitValue(*value, u';');
                // The order in which vCard lists the parts of N. "A;B;;;" fills Family and Given
                // and leaves the other three empty; parts beyond the fifth are ignored.
                const Column columns[] = {Family, Given, Middle, Prefix, Suffix};
                for (qsizetype k = 0; k < parts.size() && k < 5; ++k)
                    put(columns[k], parts[k].trimmed(), false);
                const QStringList sorted =
                    splitValue(p.params.value(QStringLiteral("SORT-AS")), u',');
                for (qsizetype k = 0; k < sorted.size() && k < 2; ++k)
                    sortAs[static_cast<std::size_t>(k)] = sorted[k].trimmed();
            } else if (n == u"ORG") {
                const QStringList parts = splitValue(*value, u';');
                put(Org, parts.value(0).trimmed(), false);
                // All parts after the first are units: "Firm;Sales;Team" gives Org "Firm" and
                // OrgUnit "Sales Team".
                put(OrgUnit, parts.mid(1).join(u' ').trimmed(), false);
                if (orgReading.isEmpty())
                    orgReading = splitValue(p.params.value(QStringLiteral("SORT-AS")), u',')
                                     .join(u' ')
                                     .trimmed();
            } else if (n == u"TITLE") {
                put(Title, unescape(*value).trimmed(), pref);
            } else if (n == u"TEL") {
                QString number = unescape(*value).trimmed();
                // In vCard 4.0 the number may be written as a URI, of which only the part behind
                // "tel:" is wanted.
                if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                    number = number.mid(4);
                put(Tel, number, pref);
                // A number goes to one kind only, and the order of the tests decides: TEL;WORK;FAX
                // is stored as a fax, not as the number at work.
                const QSet<QString>& t = p.types;
                if (t.contains(QStringLiteral("FAX")))
                    put(TelFax, number, pref);
                else if (t.contains(QStringLiteral("CELL")))
                    put(TelCell, number, pref);
                else if (t.contains(QStringLiteral("WORK")))
                    put(TelWork, number, pref);
                else if (t.contains(QStringLiteral("HOME")))
                    put(TelHome, number, pref);
            } else if (n == u"EMAIL") {
                QString address = unescape(*value).trimmed();
                if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                    address = address.mid(7);
                put(Email, address, pref);
                // Unlike TEL, these tests are independent: an address marked both WORK and HOME
                // fills both columns.
                if (p.types.contains(QStringLiteral("WORK"))) put(EmailWork, address, pref);
                if (p.types.contains(QStringLiteral("HOME"))) put(EmailHome, address, pref);
            } else if (n == u"ADR") {
                // The preferred address, else the first at work, else the first.
                const auto better = [&](const Property& q) {
                    if (!address) return true;
                    // Preference outweighs the place. After a plain home address, one at work
                    // replaces it and a preferred one replaces that; from then on nothing does,
                    // not even a second preferred one.
                    if (preferred(q) != preferred(*address)) return preferred(q);
                    return !preferred(*address) && q.types.contains(QStringLiteral("WORK")) &&
                           !address->types.contains(QStringLiteral("WORK"));
                };
                if (better(p)) {
                    // The parts are replaced together, so the address columns never mix two
                    // addresses.
                    address = &p;
                    addressParts = splitValue(*value, u';');
                }
            } else if (n == u"URL") {
                put(Url, unescape(*value).trimmed(), pref);
            } else if (n == u"NOTE") {
                put(Note, unescape(*value).trimmed(), false);
            } else if (n == u"SOUND") {
                // Only this kind of SOUND is a reading of the name, with the family name before
                // the semicolon and the given name after it.
                if (p.types.contains(QStringLiteral("X-IRMC-N"))) {
                    const QStringList parts = splitValue(*value, u';');
                    for (qsizetype k = 0; k < parts.size() && k < 2; ++k)
                        sound[static_cast<std::size_t>(k)] = parts[k].trimmed();
                }
            } else if (n == u"SORT-STRING") {
                sortString = unescape(*value).trimmed();
            } else if (n == u"X-PHONETIC-LAST-NAME") {
                phonetic[0] = unescape(*value).trimmed();
            } else if (n == u"X-PHONETIC-FIRST-NAME") {
                phonetic[1] = unescape(*value).trimmed();
            } else if (n == u"X-PHONETIC-ORG") {
                // Overrides a reading taken from ORG's SORT-AS. If it comes before the ORG, the
                // test for an empty orgReading there keeps it, so a filled one wins in either
                // order.
                orgReading = unescape(*value).trimmed();
            }
        }
        if (address) {
            // The order in which vCard lists the parts of ADR, which is neither that of the
            // columns nor that of the joined address below.
            const Column columns[] = {AdrPoBox,  AdrExtended,   AdrStreet, AdrLocality,
                                      AdrRegion, AdrPostalCode, AdrCountry};
            for (qsizetype k = 0; k < addressParts.size() && k < 7; ++k)
                put(columns[k], addressParts[k].trimmed(), false);
            // As an address is written in Japan: prefecture, city, street, then the building.
            QString whole = row[AdrRegion] + row[AdrLocality] + row[AdrStreet];
            // The building is set off by a blank, but only if something stands before it. Postal
            // code, post office box and country stay out of the joined address and have only their
            // own columns.
            if (!row[AdrExtended].isEmpty())
                whole += (whole.isEmpty() ? QString() : QStringLiteral(" ")) + row[AdrExtended];
            put(Adr, whole, false);
        }
        // The readings: the phones' own fields first, then sort-as, then the sound of the name.
        for (std::size_t k = 0; k < 2; ++k) {
            // Chosen for each half of the name by itself, so the family reading may come from one
            // source and the given reading from another.
            const QString reading = !phonetic[k].isEmpty() ? phonetic[k]
                                    : !sortAs[k].isEmpty() ? sortAs[k]
                                                           : sound[k];
            put(k == 0 ? FamilyReading : GivenReading, reading, false);
        }
        // SORT-STRING is one text for the whole name, so it is split only when no other source
        // gave either half.
        if (row[FamilyReading].isEmpty() && row[GivenReading].isEmpty() && !sortString.isEmpty()) {
            // The reading of the whole name: its two words, where it has two.
            static const QRegularExpression kBlanks(QStringLiteral("[ \u3000]+"));
            const QStringList words = sortString.split(kBlanks, Qt::SkipEmptyParts);
            // With one word or with three there is no telling where the family name ends, so both
            // halves stay empty; the whole text still becomes FNReading below.
            if (words.size() == 2) {
                put(FamilyReading, words[0], false);
                put(GivenReading, words[1], false);
            }
        }
        // Sets the blank only between two filled halves, so a single name gets none before or
        // after it.
        auto joined = [](const QString& a, const QString& b) {
            return a.isEmpty() || b.isEmpty() ? a + b : a + u' ' + b;
        };
        // Takes effect only if no FN property filled the column, because put() does not replace a
        // value of the same rank. It has to stand after the loop for that reason.
        put(FN, joined(row[Family], row[Given]), false);
        put(FNReading,
            !sortString.isEmpty() ? sortString : joined(row[FamilyReading], row[GivenReading]),
            false);
        put(OrgReading, orgReading, false);
        // Checked on the finished row, since a joined column such as Adr can be too long although
        // each of its parts is not.
        for (int c = 0; c < ColumnCount; ++c)
            if (row[c].size() > MergeTableReader::kLongestValue) {
                m_error = QStringLiteral("差し込みデータの項目が長すぎます（%1文字まで）。\r")
                              .arg(MergeTableReader::kLongestValue) +
                          place(line, data.Columns[c]);
                return false;
            }
        // Rows and RowLines grow together, so that the same index gives a contact and the line of
        // its BEGIN.
        data.Rows.push_back(std::move(row));
        data.RowLines.push_back(line);
        return true;
    }

    // A view of the caller's bytes, which must outlive the parser. read() moves its start past a
    // byte order mark.
    QByteArrayView m_bytes;
    // A reference, not a copy: the string given to the constructor must live as long as the
    // parser.
    const QString& m_file;
    // The encoding of the file as a whole. text() falls back on it for values that name no
    // character set and are not quoted-printable, so read() must set it before readContacts runs.
    MergeTableReader::Encoding m_encoding = MergeTableReader::Encoding::Utf8;
    QString m_error;
};

}  // namespace

// Built from the same table as the columns read() puts into its result, so both have the same
// names in the same order.
QStringList VCardColumns() {
    QStringList names;
    for (const char16_t* name : kColumnNames) names.append(QString::fromUtf16(name));
    return names;
}

// The parser lives only within this statement, so its references to `bytes` and `file` cannot
// outlast the arguments.
MergeTableReader::Result ReadVCard(QByteArrayView bytes, const QString& file) {
    return VCardParser(bytes, file).read();
}
