/*
 * Edits a contact through one table that ties each line edit's object name and caption to a string
 * member of VCard. The constructor walks the table to build the form and fill it from the given
 * card, and card() walks it again to read the edits back. The given card is not written to, so the
 * edits reach the caller only through card().
 */
#include "ui/editor/VCardDialog.h"

#include "ui/widgets/DialogKeys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Field {
    const char* control;
    const char* caption;
    // A pointer to member lets one loop body read or write whichever string the row names.
    QString VCard::*member;
};

// The row order is the order on the form and the index into m_fields. Both loops run to the size
// of m_fields, so the table must have a row for each of its nine entries: a new field needs a row
// here and a larger array.
const Field kFields[] = {
    {VCardDialogControls::Name, "氏名(&N)", &VCard::name},
    {VCardDialogControls::Reading, "ふりがな(&R)", &VCard::reading},
    {VCardDialogControls::Company, "会社名(&C)", &VCard::company},
    {VCardDialogControls::Department, "部署(&D)", &VCard::department},
    {VCardDialogControls::Title, "役職(&T)", &VCard::title},
    {VCardDialogControls::Telephone, "電話番号(&P)", &VCard::telephone},
    {VCardDialogControls::Email, "メール(&E)", &VCard::email},
    {VCardDialogControls::Address, "住所(&A)", &VCard::address},
    {VCardDialogControls::Web, "URL(&U)", &VCard::web},
};

}  // namespace

VCardDialog::VCardDialog(const VCard& card, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(VCardDialogControls::Form);
    setWindowTitle(QStringLiteral("連絡先のQRコード (vCard)"));
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        auto* edit = new QLineEdit(card.*(kFields[i].member), this);
        edit->setObjectName(kFields[i].control);
        edit->setMinimumWidth(320);
        m_fields[i] = edit;
        auto* label = new QLabel(QString::fromUtf8(kFields[i].caption), this);
        // The buddy makes the letter after "&" a shortcut that moves the focus into this edit.
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    auto* hint =
        new QLabel(QStringLiteral("{列名} と書くと、差し込み印刷でその列の値になります。"), this);
    hint->setObjectName(VCardDialogControls::Hint);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(VCardDialogControls::Ok);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(VCardDialogControls::Cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(hint);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    UseEnterKey(*this, ok);
}

VCard VCardDialog::card() const {
    // Starts from a default VCard, not from the one given to the constructor, so a member without
    // a table row would come back with its default value.
    VCard card;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        card.*(kFields[i].member) = m_fields[i]->text();
    return card;
}
