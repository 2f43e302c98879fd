#pragma once

#include "VCard.h"

#include <QDialog>

#include <array>

class QLineEdit;

// The dialog "VCard": the contact a QR code carries, field by field (Text1 氏名, Text2 ふりがな,
// Text3 会社名, Text4 部署, Text5 役職, Text6 電話番号, Text7 メール, Text8 住所, Text9 URL),
// each of which may hold merge fields. Command1 (OK) accepts, Command2 and the close box cancel.
class VCardDialog : public QDialog {
    Q_OBJECT
public:
    explicit VCardDialog(const VCard& card, QWidget* parent = nullptr);

    // The fields as they stand now.
    VCard card() const;

private:
    std::array<QLineEdit*, 9> m_fields{};
};
