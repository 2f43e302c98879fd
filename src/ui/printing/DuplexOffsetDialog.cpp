/*
 * Lets the user choose the binding edge and two back offsets for duplex printing. showEvent copies
 * the kept values into the controls, the controls hold what is being edited, and accept copies
 * them back, so a rejected dialog leaves the kept values untouched. The calibration button passes
 * on the edge checked at that moment without keeping it. m_kept is a reference, so what it refers
 * to must outlive the dialog.
 */
#include "ui/printing/DuplexOffsetDialog.h"

#include "files/UserSheetFile.h"
#include "output/DuplexGeometry.h"
#include "ui/widgets/DialogKeys.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

DuplexOffsetDialog::DuplexOffsetDialog(KeptDuplex& kept,
                                       std::function<void(DuplexEdge)> printCalibrationSheet,
                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_kept(kept),
      m_printCalibrationSheet(std::move(printCalibrationSheet)) {
    setObjectName(DuplexOffsetControls::Form);
    setWindowTitle(QStringLiteral("両面位置調整"));

    auto* grid = new QGridLayout(this);
    m_long = new QRadioButton(QStringLiteral("長辺で綴じる"), this);
    m_long->setObjectName(DuplexOffsetControls::LongEdge);
    m_short = new QRadioButton(QStringLiteral("短辺で綴じる"), this);
    m_short->setObjectName(DuplexOffsetControls::ShortEdge);
    grid->addWidget(m_long, 0, 0, 1, 2);
    grid->addWidget(m_short, 0, 2, 1, 2);

    auto* print = new QPushButton(QStringLiteral("両面調整シート印刷"), this);
    print->setObjectName(DuplexOffsetControls::PrintSheet);
    grid->addWidget(print, 1, 0, 1, 4);
    auto* hint = new QLabel(
        QStringLiteral("シートを光にかざし、表と裏の線が重なる目盛りの数字を入れてください。"),
        this);
    hint->setWordWrap(true);
    grid->addWidget(hint, 2, 0, 1, 4);

    m_across = new QDoubleSpinBox(this);
    m_across->setObjectName(DuplexOffsetControls::Across);
    m_down = new QDoubleSpinBox(this);
    m_down->setObjectName(DuplexOffsetControls::Down);
    const char* captions[] = {"横", "縦"};
    int column = 0;
    // `column` counts grid columns, two for each box: at 0 the first caption goes in column 0 and
    // its box in 1; at 2, captions[2 / 2] is the second, and the pair takes columns 2 and 3.
    for (QDoubleSpinBox* s : {m_across, m_down}) {
        s->setDecimals(1);
        s->setSingleStep(0.5);
        s->setRange(-kGreatestKeptBackOffset, kGreatestKeptBackOffset);
        s->setSuffix(QStringLiteral(" mm"));
        auto* caption = new QLabel(QString::fromUtf8(captions[column / 2]), this);
        caption->setBuddy(s);
        grid->addWidget(caption, 3, column);
        grid->addWidget(s, 3, column + 1);
        column += 2;
    }

    auto* buttons = new QHBoxLayout;
    auto* set = new QPushButton(QStringLiteral("設定"), this);
    set->setObjectName(DuplexOffsetControls::Set);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(DuplexOffsetControls::Cancel);
    buttons->addWidget(set);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 4, 0, 1, 4);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    UseEnterKey(*this, set);
    connect(set, &QPushButton::clicked, this, &DuplexOffsetDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, [this] {
        // With no function given the button does nothing; calling an empty std::function would
        // throw.
        if (m_printCalibrationSheet) m_printCalibrationSheet(chosenEdge());
    });
}

void DuplexOffsetDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    (m_kept.ShortEdge ? m_short : m_long)->setChecked(true);
    m_across->setValue(m_kept.BackX);
    m_down->setValue(m_kept.BackY);
}

// Radio buttons with one parent exclude each other, so testing one is enough. Before the first
// showing neither is checked, which counts as the long edge.
DuplexEdge DuplexOffsetDialog::chosenEdge() const {
    return m_short->isChecked() ? DuplexEdge::Short : DuplexEdge::Long;
}

void DuplexOffsetDialog::accept() {
    // A value typed between the steps is taken to the nearest half millimetre.
    const auto half = [](double v) { return std::round(v * 2) / 2; };
    // std::round works on the doubled value: 0.7 becomes 1.4, then 1, then 0.5, while 0.8 becomes
    // 1.6, then 2, then 1.0. This is written before QDialog::accept, so the new values stand when
    // exec returns.
    m_kept = {chosenEdge() == DuplexEdge::Short, half(m_across->value()), half(m_down->value())};
    QDialog::accept();
}
