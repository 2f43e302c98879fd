/*
 * Builds the フォント dialog and keeps its list boxes, edit fields and sample in step with one font
 * choice. setChoice loads a choice into the controls, the handlers carry each change by the user
 * into the matching field or member, and choice() reads the result back. The size, colour and
 * style come from m_points, m_bgr and the style list's current row, while the name is the text of
 * its field. Code that moves a selection itself blocks that control's signals first, so that a
 * handler runs only for the user's own picks. Changes to the name or size end in updateSample and
 * updateOk; style, effects and colour need only the sample.
 */
#include "ui/widgets/FontDialog.h"

#include "ui/widgets/DialogKeys.h"

#include "drawing/SheetPalette.h"
#include "fonts/FontStandIns.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>
#include <charconv>

namespace {

// The sample Japanese users know from their font dialogs: Latin, hiragana, katakana and kanji.
const char* const kSampleText = "Aaあぁアァ亜宇";

// Style rows, top to bottom, with the bold and italic flags they stand for.
struct StyleRow {
    const char* caption;
    bool bold;
    bool italic;
};
// The style list is filled in this order, and its row number is used directly as an index here by
// setChoice, choice and updateSample. The four rows cover every pair of flags, so a preset always
// finds its row.
constexpr std::array kStyles{
    StyleRow{"標準", false, false},
    StyleRow{"斜体", false, true},
    StyleRow{"太字", true, false},
    StyleRow{"太字 斜体", true, true},
};

// Each text must be spelled as sizeText would write it, since showSize looks a preset up by exact
// text: "10.5" is found for 10.5, "10.50" would not be.
const char* const kSizes[] = {"8",  "9",  "10", "10.5", "11", "12", "14", "16", "18",
                              "20", "22", "24", "26",   "28", "36", "48", "72"};

// The names of the palette's colours, in palette order.
const char* const kColorNames[SheetPalette::kCount] = {
    "黒",   "紺", "緑",   "青緑", "茶", "紫",   "オリーブ", "シルバー",
    "灰色", "青", "黄緑", "水色", "赤", "赤紫", "黄",       "白",
};

// The sizes a user may type, in points; a preset outside it is still handed back as it was.
constexpr float kMinSize = 1;
constexpr float kMaxSize = 1638;

// Red is in the lowest byte: 0x0080FF gives red 255, green 128, blue 0. Bits above the lowest 24
// are ignored.
QColor toQColor(std::uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// The reverse of toQColor. The alpha of the colour is dropped and the top byte stays zero.
std::uint32_t fromQColor(const QColor& c) {
    return std::uint32_t(c.red()) | (std::uint32_t(c.green()) << 8) |
           (std::uint32_t(c.blue()) << 16);
}

QIcon swatch(std::uint32_t bgr) {
    QPixmap pixmap(24, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.setBrush(toQColor(bgr));
    // A one-pixel outline reaches one pixel beyond the given width and height, so 23 by 13 fills
    // the 24 by 14 pixmap; the full size would lose the right and bottom edges.
    p.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return QIcon(pixmap);
}

// The shortest text that reads back as the same single-precision value ("10.2", not
// "10.19999981").
QString sizeText(float points) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, points);
    // to_chars writes no terminating zero, so the length has to come from the end pointer.
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

// Reads a whole text as a size, with a dot as the decimal point whatever the locale. `points` is
// written only on success, which lets sizeEdited pass m_points itself and keep the last good size
// when the text is unusable.
bool parseSize(const QString& text, float& points) {
    const QByteArray latin = text.trimmed().toLatin1();
    const char* end = latin.constData() + latin.size();
    float value = 0;
    const auto result = std::from_chars(latin.constData(), end, value);
    // from_chars stops quietly at the first character that does not fit, so the end is checked
    // too: "12pt" would otherwise pass as 12.
    if (latin.isEmpty() || result.ec != std::errc() || result.ptr != end) return false;
    if (value < kMinSize || value > kMaxSize) return false;
    points = value;
    return true;
}

// The list is made without a parent; the dialog becomes its owner when the layouts are joined to
// it.
QListWidget* makeList(const char* name) {
    auto* list = new QListWidget;
    list->setObjectName(QString::fromLatin1(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

}  // namespace

QStringList FontDialog::families() {
    QStringList names;
    // Qt tells apart a family that several foundries make as "Family [Foundry]"; the program
    // names fonts by family alone.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    for (QString family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family)) continue;
        // Two foundries of one family both come down to the same name here; the pass at the end
        // merges them.
        names << family.remove(foundry);
    }
    for (const QString& name : FontStandIns::windowsNames()) {
        if (!FontStandIns::familyFor(name).isEmpty()) names << name;
    }
    // Sorting without regard to case puts equal names side by side, so comparing each with the
    // last one kept is enough to drop the duplicates.
    names.sort(Qt::CaseInsensitive);
    QStringList unique;
    for (const QString& name : names) {
        if (unique.isEmpty() || unique.last().compare(name, Qt::CaseInsensitive) != 0)
            unique << name;
    }
    return unique;
}

// The controls are filled before the signals are connected, and the first setChoice comes last
// because it touches nearly all of them.
FontDialog::FontDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(FontDialogControls::Form);
    setWindowTitle(QStringLiteral("フォント"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_name = new QLineEdit;
    m_name->setObjectName(FontDialogControls::FontName);
    m_familyList = makeList(FontDialogControls::FontList);
    m_familyList->addItems(families());

    m_styleName = new QLineEdit;
    m_styleName->setObjectName(FontDialogControls::StyleName);
    m_styleName->setReadOnly(true);
    m_styleList = makeList(FontDialogControls::StyleList);
    for (const StyleRow& s : kStyles) m_styleList->addItem(QString::fromUtf8(s.caption));

    m_size = new QLineEdit;
    m_size->setObjectName(FontDialogControls::FontSize);
    // This limits only the form of what is typed. An empty field, "0" and "9999" get through, so
    // the range is left to parseSize. Text set by the program is not held back by it.
    m_size->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,4}([.][0-9]{0,3})?")), m_size));
    m_sizeList = makeList(FontDialogControls::SizeList);
    for (const char* s : kSizes) m_sizeList->addItem(QString::fromLatin1(s));

    auto* nameLabel = new QLabel(QStringLiteral("フォント名(&F):"));
    nameLabel->setBuddy(m_name);
    auto* styleLabel = new QLabel(QStringLiteral("スタイル(&Y):"));
    // The label's key leads to the list, as the field above it is read-only and only mirrors the
    // chosen row.
    styleLabel->setBuddy(m_styleList);
    auto* sizeLabel = new QLabel(QStringLiteral("サイズ(&S):"));
    sizeLabel->setBuddy(m_size);

    m_familyList->setMinimumWidth(190);
    m_styleList->setFixedWidth(110);
    m_styleName->setFixedWidth(110);
    m_sizeList->setFixedWidth(64);
    m_size->setFixedWidth(64);
    for (QListWidget* list : {m_familyList, m_styleList, m_sizeList}) list->setFixedHeight(130);

    m_ok = new QPushButton(QStringLiteral("OK"));
    m_ok->setObjectName(FontDialogControls::Ok);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"));
    cancel->setObjectName(FontDialogControls::Cancel);

    auto* choose = new QGridLayout;
    choose->addWidget(nameLabel, 0, 0);
    choose->addWidget(styleLabel, 0, 1);
    choose->addWidget(sizeLabel, 0, 2);
    choose->addWidget(m_name, 1, 0);
    choose->addWidget(m_styleName, 1, 1);
    choose->addWidget(m_size, 1, 2);
    choose->addWidget(m_familyList, 2, 0);
    choose->addWidget(m_styleList, 2, 1);
    choose->addWidget(m_sizeList, 2, 2);
    choose->setVerticalSpacing(2);

    auto* buttons = new QVBoxLayout;
    // Leaves out the height of the label row, so that OK starts level with the edit fields.
    buttons->addSpacing(nameLabel->sizeHint().height() + choose->verticalSpacing());
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    buttons->addStretch();

    m_strikethru = new QCheckBox(QStringLiteral("取り消し線(&K)"));
    m_strikethru->setObjectName(FontDialogControls::Strikethru);
    m_underline = new QCheckBox(QStringLiteral("下線(&U)"));
    m_underline->setObjectName(FontDialogControls::Underline);
    m_color = new QComboBox;
    m_color->setObjectName(FontDialogControls::Color);
    // Entry i is palette colour i; showColor and customColorIndex depend on these entries staying
    // first and in this order.
    for (int i = 0; i < SheetPalette::kCount; ++i) {
        const std::uint32_t bgr = SheetPalette::color(i);
        m_color->addItem(swatch(bgr), QString::fromUtf8(kColorNames[i]), QVariant::fromValue(bgr));
    }
    // Has no colour attached and must stay the last entry, which is how otherColorIndex finds it.
    m_color->addItem(QStringLiteral("その他の色..."));
    auto* colorLabel = new QLabel(QStringLiteral("色(&C):"));
    colorLabel->setBuddy(m_color);

    auto* effects = new QGroupBox(QStringLiteral("文字飾り"));
    auto* effectsLayout = new QVBoxLayout(effects);
    effectsLayout->addWidget(m_strikethru);
    effectsLayout->addWidget(m_underline);
    effectsLayout->addWidget(colorLabel);
    effectsLayout->addWidget(m_color);
    effectsLayout->addStretch();

    // A fixed box: a large size shows the middle of the sample rather than growing the dialog.
    m_sample = new QLabel(QString::fromUtf8(kSampleText));
    m_sample->setObjectName(FontDialogControls::Sample);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Without this the label would not paint the background colour that updateSample gives it.
    m_sample->setAutoFillBackground(true);
    m_sample->setFixedSize(230, 76);
    auto* sampleBox = new QGroupBox(QStringLiteral("サンプル"));
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    sampleLayout->addWidget(m_sample);
    sampleLayout->addStretch();

    auto* lower = new QHBoxLayout;
    lower->addWidget(effects);
    lower->addWidget(sampleBox);
    lower->addStretch();

    auto* grid = new QGridLayout(this);
    grid->addLayout(choose, 0, 0);
    grid->addLayout(buttons, 0, 1);
    grid->addLayout(lower, 1, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // textEdited reports only the user's typing, so the setText calls in the handlers do not come
    // back here as edits.
    connect(m_name, &QLineEdit::textEdited, this, &FontDialog::nameEdited);
    connect(m_familyList, &QListWidget::currentRowChanged, this, &FontDialog::familyPicked);
    connect(m_styleList, &QListWidget::currentRowChanged, this, &FontDialog::stylePicked);
    connect(m_size, &QLineEdit::textEdited, this, &FontDialog::sizeEdited);
    connect(m_sizeList, &QListWidget::currentRowChanged, this, &FontDialog::sizePicked);
    connect(m_strikethru, &QCheckBox::toggled, this, &FontDialog::updateSample);
    connect(m_underline, &QCheckBox::toggled, this, &FontDialog::updateSample);
    connect(m_color, &QComboBox::currentIndexChanged, this, &FontDialog::colorPicked);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Must follow the layouts: the buttons are looked up among the dialog's children, and they
    // become children only once placed.
    UseEnterKey(*this, m_ok);

    setChoice(FontChoice{});
}

void FontDialog::setChoice(const FontChoice& font) {
    // Kept for updateOk, which lets this very name through even when no font is found for it.
    m_presetName = font.FontName;
    showName(font.FontName);

    int style = 0;
    for (std::size_t i = 0; i < kStyles.size(); ++i) {
        if (kStyles[i].bold == font.FontBold && kStyles[i].italic == font.FontItalic)
            style = int(i);
    }
    {
        // stylePicked does not run while blocked, so the style field is filled by hand below; the
        // sample is then drawn once, after all values are in place.
        const QSignalBlocker blocker(m_styleList);
        m_styleList->setCurrentRow(style);
    }
    m_styleName->setText(m_styleList->item(style)->text());

    // Taken as it is, without parseSize: a preset of 2000 points counts as valid and is handed
    // back, though the same number typed would be refused.
    m_points = font.FontSize;
    m_sizeValid = true;
    showSize(font.FontSize);

    {
        const QSignalBlocker strike(m_strikethru);
        const QSignalBlocker under(m_underline);
        m_strikethru->setChecked(font.FontStrikethru);
        m_underline->setChecked(font.FontUnderline);
    }
    showColor(font.Color);

    updateSample();
    updateOk();
}

FontChoice FontDialog::choice() const {
    FontChoice font;
    font.FontName = m_name->text();
    // The last valid size, not the text of the field: deleting "10" character by character passes
    // through "1" and leaves 1 here once the field is empty. OK is disabled meanwhile.
    font.FontSize = m_points;
    const StyleRow& style = kStyles[std::size_t(qMax(0, m_styleList->currentRow()))];
    font.FontBold = style.bold;
    font.FontItalic = style.italic;
    font.FontUnderline = m_underline->isChecked();
    font.FontStrikethru = m_strikethru->isChecked();
    font.Color = m_bgr;
    return font;
}

void FontDialog::showName(const QString& name) {
    m_name->setText(name);
    // Otherwise familyPicked would replace the preset's spelling with the list's, turning "arial"
    // into "Arial".
    const QSignalBlocker blocker(m_familyList);
    // Cleared first, so that a name missing from the list leaves no family of an earlier choice
    // selected.
    m_familyList->setCurrentRow(-1);
    for (int row = 0; row < m_familyList->count(); ++row) {
        if (m_familyList->item(row)->text().compare(name, Qt::CaseInsensitive) == 0) {
            m_familyList->setCurrentRow(row);
            m_familyList->scrollToItem(m_familyList->item(row), QAbstractItemView::PositionAtTop);
            break;
        }
    }
}

void FontDialog::nameEdited(const QString& text) {
    // Typing shows the first family that begins with what was typed, and keeps the typing.
    const QSignalBlocker blocker(m_familyList);
    const QString typed = text.trimmed();
    // An empty text begins every name and would jump to the first row, so it is skipped. When
    // nothing matches, the row selected before stays.
    for (int row = 0; !typed.isEmpty() && row < m_familyList->count(); ++row) {
        if (m_familyList->item(row)->text().startsWith(typed, Qt::CaseInsensitive)) {
            m_familyList->setCurrentRow(row);
            m_familyList->scrollToItem(m_familyList->item(row), QAbstractItemView::PositionAtTop);
            break;
        }
    }
    updateSample();
    updateOk();
}

void FontDialog::familyPicked(int row) {
    // The row is -1 when the list loses its current item; the name field then keeps its text.
    if (row < 0) return;
    m_name->setText(m_familyList->item(row)->text());
    updateSample();
    updateOk();
}

void FontDialog::stylePicked(int row) {
    if (row < 0) return;
    m_styleName->setText(m_styleList->item(row)->text());
    updateSample();
}

void FontDialog::showSize(float points) {
    const QString text = sizeText(points);
    m_size->setText(text);
    const QSignalBlocker blocker(m_sizeList);
    // 10.5 finds its row by text; 10.2 finds none, and the null item below clears the selection
    // while the field still shows it.
    const QList<QListWidgetItem*> listed = m_sizeList->findItems(text, Qt::MatchExactly);
    m_sizeList->setCurrentItem(listed.isEmpty() ? nullptr : listed.first());
    if (!listed.isEmpty()) m_sizeList->scrollToItem(listed.first());
}

void FontDialog::sizeEdited(const QString& text) {
    // A text that does not parse leaves m_points alone and only marks the size invalid.
    m_sizeValid = parseSize(text, m_points);
    const QSignalBlocker blocker(m_sizeList);
    QListWidgetItem* listed = nullptr;
    for (int row = 0; m_sizeValid && row < m_sizeList->count() && !listed; ++row) {
        float value = 0;
        // Compared as numbers, not as text, so that typing "12.0" or "012" selects the row "12"
        // while the field keeps what was typed.
        if (parseSize(m_sizeList->item(row)->text(), value) && value == m_points)
            listed = m_sizeList->item(row);
    }
    m_sizeList->setCurrentItem(listed);
    updateSample();
    updateOk();
}

void FontDialog::sizePicked(int row) {
    if (row < 0) return;
    float points = 0;
    if (!parseSize(m_sizeList->item(row)->text(), points)) return;
    m_points = points;
    // Picking from the list also recovers from an unusable typed size, making OK available again
    // if the name allows it.
    m_sizeValid = true;
    m_size->setText(m_sizeList->item(row)->text());
    updateSample();
    updateOk();
}

int FontDialog::otherColorIndex() const { return m_color->count() - 1; }

// Without a custom entry the list holds the palette plus the last entry, 17 in all, and the result
// is -1; with one it holds 18, and the custom entry sits at 16.
int FontDialog::customColorIndex() const {
    return m_color->count() > SheetPalette::kCount + 1 ? SheetPalette::kCount : -1;
}

void FontDialog::showColor(std::uint32_t bgr) {
    m_bgr = bgr;
    int index = -1;
    for (int i = 0; i < SheetPalette::kCount && index < 0; ++i) {
        if (SheetPalette::color(i) == bgr) index = i;
    }
    // Needed for the insertion as well as the selection: after a colour dialog the current entry
    // is the last one, and inserting before it moves it from 16 to 17. Reported to colorPicked,
    // that would open the colour dialog again.
    const QSignalBlocker blocker(m_color);
    if (index < 0) {
        // A colour outside the palette gets an entry of its own before "その他の色...".
        if (customColorIndex() < 0)
            m_color->insertItem(SheetPalette::kCount, QStringLiteral("カスタム"));
        // There is one custom entry at most: a second colour outside the palette takes over its
        // icon and value.
        index = SheetPalette::kCount;
        m_color->setItemIcon(index, swatch(bgr));
        m_color->setItemData(index, QVariant::fromValue(bgr));
    }
    m_color->setCurrentIndex(index);
    m_colorIndex = index;
}

// Runs for a change of entry by mouse or keyboard. An ordinary entry carries its colour as item
// data; the last one asks for a colour in a modal dialog that starts from the current one.
void FontDialog::colorPicked(int index) {
    if (index < 0) return;
    if (index != otherColorIndex()) {
        m_bgr = m_color->itemData(index).value<std::uint32_t>();
        m_colorIndex = index;
        updateSample();
        return;
    }
    QColorDialog dialog(toQColor(m_bgr), this);
    dialog.setObjectName(FontDialogControls::CustomColor);
    dialog.setWindowTitle(QStringLiteral("色の設定"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) {
        showColor(fromQColor(dialog.currentColor()));
    } else {
        const QSignalBlocker blocker(m_color);
        // After a cancel the list returns to the entry that matches m_bgr, rather than resting on
        // one that has no colour.
        m_color->setCurrentIndex(m_colorIndex);
    }
    updateSample();
}

void FontDialog::updateSample() {
    QString family = FontStandIns::familyFor(m_name->text());
    // A name that cannot be drawn, such as one half typed, shows the sample in the dialog's own
    // family.
    if (family.isEmpty()) family = font().family();
    QFont sampleFont(family);
    // A font needs a size above zero, so an invalid text or a preset of 0 falls back to the
    // dialog's own size; m_points itself is not changed.
    sampleFont.setPointSizeF(m_sizeValid && m_points > 0 ? m_points : font().pointSizeF());
    const StyleRow& style = kStyles[std::size_t(qMax(0, m_styleList->currentRow()))];
    sampleFont.setBold(style.bold);
    sampleFont.setItalic(style.italic);
    sampleFont.setUnderline(m_underline->isChecked());
    sampleFont.setStrikeOut(m_strikethru->isChecked());
    m_sample->setFont(sampleFont);

    QPalette palette = m_sample->palette();
    palette.setColor(QPalette::WindowText, toQColor(m_bgr));
    // The label fills itself with its Window colour; taking Base for it gives the sample the
    // background of a text field.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    m_sample->setPalette(palette);
}

void FontDialog::updateOk() {
    const QString name = m_name->text();
    // The preset's name must match exactly, case included. Editing it to something that cannot be
    // drawn disables OK, and typing it back enables OK again.
    const bool nameOk = name == m_presetName || !FontStandIns::familyFor(name).isEmpty();
    m_ok->setEnabled(nameOk && m_sizeValid);
}
