#pragma once

#include "document/VCard.h"

#include <QDialog>

#include <array>

class QLineEdit;

// The objectNames of the contact dialog and its controls.
namespace VCardDialogControls {
inline constexpr char Form[] = "VCard";
inline constexpr char Name[] = "Text1";
inline constexpr char Reading[] = "Text2";
inline constexpr char Company[] = "Text3";
inline constexpr char Department[] = "Text4";
inline constexpr char Title[] = "Text5";
inline constexpr char Telephone[] = "Text6";
inline constexpr char Email[] = "Text7";
inline constexpr char Address[] = "Text8";
inline constexpr char Web[] = "Text9";
inline constexpr char Hint[] = "Label1";
inline constexpr char Ok[] = "Command1";
inline constexpr char Cancel[] = "Command2";
}  // namespace VCardDialogControls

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
