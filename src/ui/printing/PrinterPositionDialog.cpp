/*
 * Edits a printer offset as two distances measured on paper, with a scale beside each. The offset
 * belongs to the caller: each showing copies it into the widgets, and only accept() writes it
 * back, so until then changes live in the widgets alone. The sliders count half millimetres of
 * distance, which run against the offset, so toSlider() and accept() must stay exact inverses. The
 * calibration print is handed to the caller's function, which receives nothing from the widgets.
 */
#include "ui/printing/PrinterPositionDialog.h"

#include "document/Cell.h"
#include "output/SheetLayout.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/ScrollBar.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>

namespace {

// Slider position for an offset: twice the distance 100 - offset. An offset of 2.5 gives 97.5 mm
// and position 195; a negative offset of -2.5 gives 205. An offset between the half-millimetre
// steps snaps to one: 0.1 gives 199.8, so position 200, which stands for offset 0.
int toSlider(double offsetMm) {
    // Halves to the even neighbour, as the stored offset is a multiple of 0.5 mm anyway.
    return static_cast<int>(std::nearbyint((100.0 - offsetMm) * 2.0));
}

}  // namespace

// Dividing by 2.0 rather than 2 keeps the half: position 195 is 97.5 mm, not 97.
QString PrinterPositionDialog::labelText(const char* prefix, int halfMillimetres) {
    return QString::fromLatin1(prefix) + Cell::shortestDecimal(halfMillimetres / 2.0, 15) +
           QStringLiteral(" mm");
}

// The offset and the sheet are kept as references, so both must outlive the dialog. The widgets
// get no values here; loadFromOffset() supplies them when the dialog is shown.
PrinterPositionDialog::PrinterPositionDialog(PrinterOffset& offset, const SheetLayout& sheet,
                                             std::function<void()> printCalibrationSheet,
                                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_offset(offset),
      m_sheet(sheet),
      m_printCalibrationSheet(std::move(printCalibrationSheet)) {
    setObjectName(PrinterPositionControls::Form);
    setWindowTitle(QStringLiteral("印字位置合わせ"));

    auto* grid = new QGridLayout(this);
    m_label1 = new QLabel(this);
    m_label1->setObjectName(PrinterPositionControls::AcrossDistance);
    m_label2 = new QLabel(this);
    m_label2->setObjectName(PrinterPositionControls::DownDistance);
    m_scroll1 = new ScrollBar(Qt::Horizontal, this);
    m_scroll1->setObjectName(PrinterPositionControls::AcrossScroll);
    m_scroll2 = new ScrollBar(Qt::Horizontal, this);
    m_scroll2->setObjectName(PrinterPositionControls::DownScroll);
    for (QScrollBar* s : {m_scroll1, m_scroll2}) {
        s->setSingleStep(1);
        s->setPageStep(10);
        s->setMinimumWidth(220);
    }
    // A label far wider than any value it shows keeps the sliders from moving.
    m_label1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Py=000.0 mm  ")));
    grid->addWidget(m_label1, 0, 0);
    grid->addWidget(m_scroll1, 0, 1);
    grid->addWidget(m_label2, 1, 0);
    grid->addWidget(m_scroll2, 1, 1);

    // The printer's scale beside each offset: what the calibration sheet's 180 mm across and
    // 250 mm down are to be multiplied by, in percent.
    m_scale1 = new QDoubleSpinBox(this);
    m_scale1->setObjectName(PrinterPositionControls::AcrossScale);
    m_scale2 = new QDoubleSpinBox(this);
    m_scale2->setObjectName(PrinterPositionControls::DownScale);
    const char* scaleCaptions[] = {"横倍率", "縦倍率"};
    int row = 0;
    // The row number picks the caption and also the grid row, so the order of this list must match
    // the sliders: across in row 0, down in row 1.
    for (QDoubleSpinBox* s : {m_scale1, m_scale2}) {
        s->setDecimals(1);
        s->setSingleStep(0.1);
        s->setRange(kLeastScale, kGreatestScale);
        s->setSuffix(QStringLiteral(" %"));
        auto* caption = new QLabel(QString::fromUtf8(scaleCaptions[row]), this);
        caption->setObjectName(row == 0 ? PrinterPositionControls::AcrossScaleCaption
                                        : PrinterPositionControls::DownScaleCaption);
        caption->setBuddy(s);
        grid->addWidget(caption, row, 2);
        grid->addWidget(s, row, 3);
        ++row;
    }

    // The signal comes only when the value really changes, so loadFromOffset() also sets both
    // labels itself.
    connect(m_scroll1, &QScrollBar::valueChanged, this,
            [this](int v) { m_label1->setText(labelText("Px=", v)); });
    connect(m_scroll2, &QScrollBar::valueChanged, this,
            [this](int v) { m_label2->setText(labelText("Py=", v)); });

    auto* buttons = new QHBoxLayout;
    auto* set = new QPushButton(QStringLiteral("設定"), this);
    set->setObjectName(PrinterPositionControls::Set);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(PrinterPositionControls::Cancel);
    auto* print = new QPushButton(QStringLiteral("位置合わせシート印刷"), this);
    print->setObjectName(PrinterPositionControls::PrintSheet);
    for (QPushButton* b : {set, cancel, print}) {
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 2, 0, 1, 4);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Each call places its second widget right after its first, so the calls must follow the
    // chain. Tab then goes through the across pair, the down pair and the buttons.
    setTabOrder(m_scroll1, m_scale1);
    setTabOrder(m_scale1, m_scroll2);
    setTabOrder(m_scroll2, m_scale2);
    setTabOrder(m_scale2, set);
    setTabOrder(set, cancel);
    setTabOrder(cancel, print);

    UseEnterKey(*this, set);
    // Goes to this class's accept(), which stores the values. Cancel goes straight to reject(),
    // which leaves the offset untouched.
    connect(set, &QPushButton::clicked, this, &PrinterPositionDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, [this] {
        // The dialog stays open afterwards, so the distances can be entered from the printed
        // sheet.
        if (m_printCalibrationSheet) m_printCalibrationSheet();
    });
}

// Loading here instead of in the constructor lets one dialog object be shown repeatedly, each time
// with the current offset and sheet.
void PrinterPositionDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    loadFromOffset();
}

void PrinterPositionDialog::loadFromOffset() {
    // The ranges follow the sheet now selected: a greater offset is a shorter distance.
    const PrinterOffsetLimits limits = PrinterOffsetLimitsOf(m_sheet);
    // The greatest offset gives the slider's minimum: limits of 10 and -10 would give 180 to 220.
    // The ranges must be set before the values, which the sliders clamp to them.
    m_scroll1->setRange(toSlider(limits.GreatestPx), toSlider(limits.LeastPx));
    m_scroll2->setRange(toSlider(limits.GreatestPy), toSlider(limits.LeastPy));
    // A stored offset beyond a range (an edited settings file) shows at the nearest end.
    m_scroll1->setValue(toSlider(m_offset.Px));
    m_scroll2->setValue(toSlider(m_offset.Py));
    // Needed even though the sliders are connected to the labels: a slider already at its loaded
    // value sends no signal, and its label would stay unset. Reading the slider back shows the
    // clamped value, not the stored one.
    m_label1->setText(labelText("Px=", m_scroll1->value()));
    m_label2->setText(labelText("Py=", m_scroll2->value()));
    // The boxes limit a stored scale to their range and round it to 0.1, and accept() then stores
    // that value.
    m_scale1->setValue(m_offset.ScaleX);
    m_scale2->setValue(m_offset.ScaleY);
}

void PrinterPositionDialog::accept() {
    // The inverse of toSlider(): position 195 gives 100 - 97.5 = 2.5. Multiples of 0.5 in this
    // range are exact in a float, so loading and storing again does not drift.
    m_offset.Px = static_cast<float>(100.0 - m_scroll1->value() / 2.0);
    m_offset.Py = static_cast<float>(100.0 - m_scroll2->value() / 2.0);
    m_offset.ScaleX = m_scale1->value();
    m_offset.ScaleY = m_scale2->value();
    // Comes last, so that whoever reacts to the accepted signal or to the end of exec() already
    // finds the new offset.
    QDialog::accept();
}
