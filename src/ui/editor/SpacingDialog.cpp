/*
 * Sets the gap between the characters of one text item with a slider and previews it live. The
 * slider counts whole tenths of a millimetre, and that integer feeds the label, the preview and
 * the stored value alike. Each showing loads the slider from the item with its signal blocked and
 * then draws once by hand; after that each slider change redraws through valueChanged. The item is
 * written only in accept, while done, which both ways out pass through, sets the caller's keep
 * flag.
 */
#include "ui/editor/SpacingDialog.h"

#include "document/CardItem.h"
#include "document/Cell.h"
#include "document/CharLayout.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/ScrollBar.h"
#include "ui/widgets/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

#include <cmath>

namespace {

constexpr int kMaximumTenths = 200;

}  // namespace

int SpacingDialog::sliderValue(double spacingMm) {
    // In the default rounding mode 0.25 mm gives 2.5 and then 2, while 0.75 mm gives 7.5 and then
    // 8.
    const double tenths = std::nearbyint(spacingMm * 10.0);
    // The test is negated because each ordered comparison with NaN is false; a plain "tenths <= 0"
    // would let NaN through to the cast, where the result is undefined.
    if (!(tenths > 0)) return 0;  // negative, and a value that is no number
    // Compared as doubles before the cast, so a huge or infinite spacing ends at 200 instead of
    // overflowing int.
    if (tenths >= kMaximumTenths) return kMaximumTenths;
    return static_cast<int>(tenths);
}

QString SpacingDialog::labelText(int tenths) {
    return QStringLiteral("文字間隔：") + Cell::shortestDecimal(tenths * 0.1, 15) +
           QStringLiteral("mm");
}

SpacingDialog::SpacingDialog(CardItem& workItem, bool& keepWorkItem, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_workItem(workItem),
      m_keepWorkItem(keepWorkItem),
      m_surface(0, 0, 96) {
    setObjectName(SpacingDialogControls::Form);
    setWindowTitle(QStringLiteral("文字間隔設定"));
    // The controls stand at their places inside a 2748 x 3000 twip area.
    setFixedSize(TwipsToPixels(2748), TwipsToPixels(3000));

    // The box is 2532 x 1092 twips with its 2-pixel sunken border; the surface is its inside.
    m_surface.resize(2532 - 4 * kTwipsPerPixel, 1092 - 4 * kTwipsPerPixel);
    m_picture = new PictureBox(m_surface, this);
    m_picture->setObjectName(SpacingDialogControls::Sample);
    m_picture->move(TwipsToPixels(120), TwipsToPixels(120));

    m_label = new QLabel(this);
    m_label->setObjectName(SpacingDialogControls::Spacing);
    m_label->setGeometry(TwipsRect(120, 1320, 2532, 372));

    m_scroll = new ScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(SpacingDialogControls::Scroll);
    m_scroll->setGeometry(TwipsRect(120, 1920, 2532, 264));
    m_scroll->setRange(0, kMaximumTenths);
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(10);
    connect(m_scroll, &QScrollBar::valueChanged, this, &SpacingDialog::drawPreview);

    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(SpacingDialogControls::Cancel);
    cancel->setGeometry(TwipsRect(120, 2400, 1212, 492));
    auto* store = new QPushButton(QStringLiteral("決定"), this);
    store->setObjectName(SpacingDialogControls::Store);
    store->setGeometry(TwipsRect(1440, 2400, 1212, 492));
    UseEnterKey(*this, store);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(store, &QPushButton::clicked, this, &SpacingDialog::accept);
    setTabOrder(m_scroll, store);
    setTabOrder(store, cancel);

    // The slider still stands at 0 here; showEvent replaces this drawing with one at the item's
    // own spacing.
    drawPreview();
}

void SpacingDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    {
        // setValue emits nothing when the value stays the same, so the drawing cannot depend on
        // its signal. Blocking it and calling drawPreview afterwards draws exactly once in both
        // cases.
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setValue(sliderValue(m_workItem.Spacing.value()));
    }
    drawPreview();
}

void SpacingDialog::drawPreview() {
    const int tenths = m_scroll->value();
    m_label->setText(labelText(tenths));

    const CardItem& item = m_workItem;
    m_surface.clear();
    // A name no installed font can draw falls back to the surface's own font.
    if (!m_surface.setFontName(item.FontName)) m_surface.setFontName(QStringLiteral("System"));
    m_surface.setFontSize(item.FontSize.value());
    m_surface.setFontBold(item.FontBold.isTrue());
    m_surface.setFontItalic(item.FontItalic.isTrue());
    m_surface.setFontUnderline(item.FontUnderline.isTrue());
    m_surface.setFontStrikethru(item.FontStrikethru.isTrue());
    m_surface.setTextColor(item.Color.colorValue());

    // One character at a time, each followed by the spacing; what runs past the box is cut off.
    const double spacing = tenths * 0.1;
    // With widths 3 and 2 and the slider at 15, the characters start at 0, 4.5 and 8.
    double x = 0;
    for (const QString& character : TextCharacters(item.Text)) {
        const double w = m_surface.textWidth(character);
        m_surface.drawText(x, 0, character);
        x += w + spacing;
    }
    m_picture->refresh();
}

void SpacingDialog::accept() {
    // Written before the base call, which ends the dialog. The value comes from the slider: a
    // stored 25 mm, shown at 200, becomes 20 mm here even if the slider was not moved.
    m_workItem.Spacing = Cell::real(m_scroll->value() * 0.1);
    QDialog::accept();
}

void SpacingDialog::done(int result) {
    // QDialog's accept and reject both end in done, so one line covers the buttons, Escape and the
    // close box. It stands before the base call so that slots run by the closing already see the
    // flag.
    m_keepWorkItem = true;
    QDialog::done(result);
}
