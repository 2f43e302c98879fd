#include "VCardDialog.h"

#include "DialogKeys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct Field {
    const char* caption;
    QString VCard::*member;
};

const Field kFields[] = {
    {"氏名(&N)", &VCard::name},      {"ふりがな(&R)", &VCard::reading},
    {"会社名(&C)", &VCard::company}, {"部署(&D)", &VCard::department},
    {"役職(&T)", &VCard::title},     {"電話番号(&P)", &VCard::telephone},
    {"メール(&E)", &VCard::email},   {"住所(&A)", &VCard::address},
    {"URL(&U)", &VCard::web},
};

}  // namespace

VCardDialog::VCardDialog(const VCard& card, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("VCard"));
    setWindowTitle(QStringLiteral("連絡先のQRコード (vCard)"));
    auto* form = new QFormLayout;
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        auto* edit = new QLineEdit(card.*(kFields[i].member), this);
        edit->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        edit->setMinimumWidth(320);
        m_fields[i] = edit;
        auto* label = new QLabel(QString::fromUtf8(kFields[i].caption), this);
        label->setBuddy(edit);
        form->addRow(label, edit);
    }
    auto* hint =
        new QLabel(QStringLiteral("{列名} と書くと、差し込み印刷でその列の値になります。"), this);
    hint->setObjectName(QStringLiteral("Label1"));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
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
    VCard card;
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        card.*(kFields[i].member) = m_fields[i]->text();
    return card;
}
