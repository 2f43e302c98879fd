/*
 * Turns an item's text into the characters its bars carry, or into a fault and a message about it.
 * BarcodeContent folds full-width forms to ASCII and checks characters, then the length, then a
 * JAN code's check digit; the first failure ends it. FindBarcodeFault runs the same pass, so the
 * two agree on what can be carried, and BarcodeFaultText puts the fault into words.
 */
#include "document/BarcodeText.h"

#include "document/CardItem.h"

namespace {

// Full-width forms lie 0xFEE0 above their ASCII ones: U+FF11 becomes U+0031, '1'. One unit gives
// one unit, so an index into the content is also one into Text.
QChar asciiForm(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E) return QChar(static_cast<char16_t>(u - 0xFEE0));
    if (u == 0x3000) return QLatin1Char(' ');
    return c;
}

// The first character of `text` from `at` as a string of its own, a surrogate pair whole.
QString characterAt(const QString& text, qsizetype at) {
    if (text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return text.mid(at, 2);
    return text.mid(at, 1);
}

}  // namespace

int JANCheckDigit(QStringView twelveDigits) {
    int sum = 0;
    for (qsizetype i = 0; i < 12 && i < twelveDigits.size(); ++i) {
        const int digit = twelveDigits[i].unicode() - u'0';
        sum += (i % 2 == 0) ? digit : 3 * digit;
    }
    // The outer % 10 turns 10 into 0 when the sum is already a multiple of ten. For 490123456789
    // the sum is 24 + 3 * 34 = 126, so the digit is 10 - 6 = 4.
    return (10 - sum % 10) % 10;
}

QString BarcodeContent(const CardItem& item, BarcodeFault* fault) {
    BarcodeFault found;
    auto refuse = [&](BarcodeFault f) {
        if (fault) *fault = f;
        return QString();
    };
    if (!item.isBarcode()) return refuse(found);
    QString content;
    content.reserve(item.Text.size());
    for (qsizetype i = 0; i < item.Text.size(); ++i) {
        const QChar c = asciiForm(item.Text[i]);
        const bool held = item.isJANCode() ? (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                           : (c >= QLatin1Char(' ') && c <= QLatin1Char('~'));
        if (!held) {
            found.why = BarcodeFault::Reason::Character;
            // Taken from Text, not from the folded c, so the message shows the character as it was
            // entered.
            found.character = characterAt(item.Text, i);
            return refuse(found);
        }
        content += c;
    }
    const int length = static_cast<int>(content.size());
    // Nothing has set a reason yet, so the fault keeps its default, Empty.
    if (length == 0) return refuse(found);
    if (item.isCode128()) {
        if (length <= kCode128MostCharacters) return content;
        found.why = BarcodeFault::Reason::TooLong;
        found.length = length;
        return refuse(found);
    }
    if (length != 12 && length != 13) {
        found.why = BarcodeFault::Reason::Length;
        found.length = length;
        return refuse(found);
    }
    // Of 13 digits only the first 12 are summed; the last is compared below.
    const int check = JANCheckDigit(content);
    if (length == 12) return content + QChar(static_cast<char16_t>(u'0' + check));
    if (content[12].unicode() - u'0' == check) return content;
    found.why = BarcodeFault::Reason::CheckDigit;
    found.character = content.mid(12, 1);
    found.expected = check;
    return refuse(found);
}

std::optional<BarcodeFault> FindBarcodeFault(const CardItem& item) {
    if (!item.isBarcode()) return std::nullopt;
    BarcodeFault fault;
    // Every success returns at least one character, so an empty result means a fault.
    if (!BarcodeContent(item, &fault).isEmpty()) return std::nullopt;
    return fault;
}

QString BarcodeFaultText(const CardItem& item, const BarcodeFault& fault) {
    const QString kind =
        item.isJANCode() ? QStringLiteral("JANコード") : QStringLiteral("Code 128");
    switch (fault.why) {
        case BarcodeFault::Reason::Empty:
            return kind + QStringLiteral("の内容がありません");
        case BarcodeFault::Reason::Character:
            return item.isJANCode()
                       ? kind +
                             QStringLiteral("に数字でない文字「%1」があります").arg(fault.character)
                       : kind + QStringLiteral(
                                    "に使えない文字「%1」があります（半角の英数字と記号だけです）")
                                    .arg(fault.character);
        case BarcodeFault::Reason::Length:
            return kind +
                   QStringLiteral("は12桁か13桁の数字です（%1桁あります）").arg(fault.length);
        case BarcodeFault::Reason::CheckDigit:
            return kind + QStringLiteral("のチェックデジットが違います（末尾の%1は%2のはずです）")
                              .arg(fault.character, QString::number(fault.expected));
        case BarcodeFault::Reason::TooLong:
            // Gives the excess, not the length: 63 characters are reported as 3 too many.
            return kind + QStringLiteral("は%1文字までです（%2文字多すぎます）")
                              .arg(kCode128MostCharacters)
                              .arg(fault.length - kCode128MostCharacters);
    }
    return QString();
}
