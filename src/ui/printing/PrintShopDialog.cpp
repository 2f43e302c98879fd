/*
 * Lets the user choose a finished size and trim marks, and keeps a list of endangered items in
 * step with that size. A change in either size box runs refreshList(), which asks the caller's
 * function again and rewrites the list, its caption and the OK button together. The widgets hold
 * the only copy of the choice, and page() reads it from them.
 */
#include "ui/printing/PrintShopDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The range and decimals come before the value because the box fits the value to them: with Qt's
// default upper limit of 99.99, a width of 210 would be cut. A starting size below 10 or above 500
// is moved to that limit, and 91.04 becomes 91.0.
QDoubleSpinBox* millimetreBox(double value, const char* name, QWidget* parent) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(10, 500);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

}  // namespace

PrintShopDialog::PrintShopDialog(double trimWidth, double trimHeight,
                                 std::function<QStringList(double, double)> nearTrim,
                                 QWidget* parent)
    : QDialog(parent), m_nearTrim(std::move(nearTrim)) {
    using namespace PrintShopDialogControls;
    setObjectName(QString::fromLatin1(kDialog));
    setWindowTitle(QStringLiteral("入稿用PDF出力"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_width = millimetreBox(trimWidth, kTrimWidth, this);
    m_height = millimetreBox(trimHeight, kTrimHeight, this);
    form->addRow(QStringLiteral("仕上がりの幅"), m_width);
    form->addRow(QStringLiteral("仕上がりの高さ"), m_height);
    layout->addLayout(form);
    layout->addWidget(
        new QLabel(QStringLiteral("塗り足しは各辺3mm、CMYKのPDF/X-1aで書き出します。"), this));
    m_marks = new QCheckBox(QStringLiteral("トンボを付ける(&T)"), this);
    m_marks->setObjectName(QString::fromLatin1(kMarks));
    layout->addWidget(m_marks);
    m_listCaption = new QLabel(this);
    layout->addWidget(m_listCaption);
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::fromLatin1(kNearTrim));
    layout->addWidget(m_list);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QString::fromLatin1(kButtons));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected only after both boxes have their starting values, so no refresh runs before the
    // list, caption and buttons exist. The call below fills them the first time.
    connect(m_width, &QDoubleSpinBox::valueChanged, this, [this] { refreshList(); });
    connect(m_height, &QDoubleSpinBox::valueChanged, this, [this] { refreshList(); });
    refreshList();
}

void PrintShopDialog::refreshList() {
    // Calling an empty std::function throws, so without one the list is simply empty.
    const QStringList lines =
        m_nearTrim ? m_nearTrim(m_width->value(), m_height->value()) : QStringList();
    m_list->clear();
    m_list->addItems(lines);
    m_list->setVisible(!lines.isEmpty());
    m_listCaption->setText(
        lines.isEmpty()
            ? QStringLiteral("仕上がり線から3mm以内にある項目はありません。")
            : QStringLiteral("次の項目が仕上がり線から3mm以内にあり、断裁で欠けるおそれが"
                             "あります："));
    // Items near the trim change the button's wording but do not disable it: the user may still go
    // on.
    m_buttons->button(QDialogButtonBox::Ok)
        ->setText(lines.isEmpty() ? QStringLiteral("出力...") : QStringLiteral("このまま出力..."));
}

// The sizes come back as the boxes hold them, within 10 to 500 mm and to one decimal.
PrintShopPage PrintShopDialog::page() const {
    PrintShopPage page;
    page.trimWidth = m_width->value();
    page.trimHeight = m_height->value();
    page.marks = m_marks->isChecked();
    return page;
}
