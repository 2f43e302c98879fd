/*
 * A modal-style picker turns a scroll bar position into a one-byte character, previews it large
 * and appends it to a text box owned by the caller. The bar holds the chosen code and there is no
 * second copy: drawPreview reads it for the label and the picture, and accept reads it again for
 * the text. Item, text box and keep flag are held by reference, so they must outlive the dialog.
 * Both buttons end in done, which sets the flag.
 */
#include "ui/editor/OneBytePicker.h"

#include "document/CardItem.h"
#include "text/Cp932Codec.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/PictureBox.h"
#include "ui/widgets/QtPrompter.h"
#include "ui/widgets/ScrollBar.h"
#include "ui/widgets/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

constexpr int kLastCode = 255;
constexpr int kFirstShownCode = 32;    // the blank, at every showing
constexpr double kPreviewPoints = 48;  // whatever size the item has on the card

}  // namespace

QString OneBytePicker::labelText(const QString& fontName, int code) {
    // Only the code passes through toUpper, so the font name keeps its case. The number is filled
    // in before the parts are joined, so a "%1" within a font name stays as it is.
    return QStringLiteral("Font:") + fontName + QLatin1Char('\r') + QStringLiteral("code:") +
           QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper();
}

OneBytePicker::OneBytePicker(const CardItem& workItem, bool& keepWorkItem, QLineEdit& text,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_workItem(workItem),
      m_keepWorkItem(keepWorkItem),
      m_text(text),
      m_surface(0, 0, 96) {
    setObjectName(OneBytePickerControls::Form);
    setWindowTitle(QStringLiteral("1Byte文字入力"));
    // The controls stand at their places inside a 2724 x 2244 twip area.
    setFixedSize(TwipsToPixels(2724), TwipsToPixels(2244));

    m_label = new QLabel(this);
    m_label->setObjectName(OneBytePickerControls::Code);
    m_label->setGeometry(TwipsRect(120, 120, 2532, 492));
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The box is 1212 x 1092 twips with its 2-pixel sunken border; the surface is its inside.
    m_surface.resize(1212 - 4 * kTwipsPerPixel, 1092 - 4 * kTwipsPerPixel);
    m_picture = new PictureBox(m_surface, this);
    m_picture->setObjectName(OneBytePickerControls::Sample);
    m_picture->move(TwipsToPixels(120), TwipsToPixels(720));

    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(OneBytePickerControls::Cancel);
    cancel->setGeometry(TwipsRect(1440, 720, 1212, 492));
    auto* insert = new QPushButton(QStringLiteral("決定"), this);
    insert->setObjectName(OneBytePickerControls::Insert);
    insert->setGeometry(TwipsRect(1440, 1320, 1212, 492));
    UseEnterKey(*this, insert);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(insert, &QPushButton::clicked, this, &OneBytePicker::accept);

    m_scroll = new ScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(OneBytePickerControls::Scroll);
    m_scroll->setGeometry(TwipsRect(120, 1920, 2532, 264));
    m_scroll->setRange(0, kLastCode);
    m_scroll->setSingleStep(1);
    // A page changes the first hexadecimal digit and keeps the second: from 41 to 51, for example.
    m_scroll->setPageStep(16);
    m_scroll->setValue(kFirstShownCode);
    // Connected after the starting value is set, so drawPreview does not run until the explicit
    // call below.
    connect(m_scroll, &QScrollBar::valueChanged, this, &OneBytePicker::drawPreview);

    drawPreview();
}

void OneBytePicker::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    {
        // Without the blocker, a bar left at another code would draw the preview here and then
        // again below.
        const QSignalBlocker blocker(m_scroll);
        m_scroll->setValue(kFirstShownCode);
    }
    // Drawn also when the bar already stood at 32: the item may have changed since.
    drawPreview();
}

// Runs on construction, at each showing and on every move of the bar. The item is read afresh each
// time, so its current font and colour are used.
void OneBytePicker::drawPreview() {
    const int code = m_scroll->value();
    const CardItem& item = m_workItem;
    m_label->setText(QtPrompter::displayText(labelText(item.FontName, code)));

    m_surface.clear();
    // A name no installed font can draw falls back to the surface's own font.
    if (!m_surface.setFontName(item.FontName)) m_surface.setFontName(QStringLiteral("System"));
    m_surface.setFontSize(kPreviewPoints);
    m_surface.setFontBold(item.FontBold.isTrue());
    m_surface.setFontItalic(item.FontItalic.isTrue());
    m_surface.setFontUnderline(item.FontUnderline.isTrue());
    m_surface.setFontStrikethru(item.FontStrikethru.isTrue());
    m_surface.setTextColor(item.Color.colorValue());
    // A code without a character leaves the box empty.
    const QString character = Cp932Codec::singleByteCharacter(code);
    if (!character.isEmpty()) m_surface.drawText(0, 0, character);
    // Needed for an empty result too, so that the previous character leaves the screen.
    m_picture->refresh();
}

// Closes the dialog even when the code has no character. With "AB" in the text box and the bar at
// 65, the text becomes "ABA".
void OneBytePicker::accept() {
    const QString character = Cp932Codec::singleByteCharacter(m_scroll->value());
    if (!character.isEmpty()) m_text.setText(m_text.text() + character);
    QDialog::accept();
}

// QDialog's accept and reject both come through here, so the flag needs setting in this one place.
void OneBytePicker::done(int result) {
    // Set before the base call, because that hides the dialog and the editor may become active
    // again.
    m_keepWorkItem = true;
    QDialog::done(result);
}
