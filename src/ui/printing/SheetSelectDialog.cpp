/*
 * Offers the card sheets of one table as radio buttons whose group ids are the sheet types, with 0
 * for the user's own sheets. A click reaches choose(), which writes the caller's sheet type and
 * sheet book through references and accepts the dialog, so nothing has to be fetched afterwards.
 * For id 0 a UserSheetDialog runs first on the same book. Each showing goes through markCurrent(),
 * which sets the buttons from that shared state.
 */
#include "ui/printing/SheetSelectDialog.h"

#include "files/UserSheetFile.h"
#include "ports/Prompter.h"
#include "ui/printing/UserSheetDialog.h"
#include "ui/widgets/DialogKeys.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

struct SheetOption {
    const char* control;
    const char* caption;  // UTF-8; the blanks line up the bracketed number of cards
    int type;             // 0: the user's own sheets
};

constexpr SheetOption kOptions[] = {
    {SheetSelectControls::Original, "オリジナル型紙使用　( 8)", 1},
    {SheetSelectControls::Elecom, "エレコム MT-450      (10)", 2},
    {SheetSelectControls::A4Frames, "Ａ４用紙（枠線黒）  (10)", 3},
    {SheetSelectControls::A4BlackMarks, "Ａ４用紙 (トンボ黒)  ( 8)", 4},
    {SheetSelectControls::A4YellowMarks, "Ａ４用紙 (トンボ黄)  (10)", 5},
    {SheetSelectControls::Hisago, "ヒサゴ名刺用紙        (10)", 6},
    {SheetSelectControls::AOne, "エーワン名刺用紙     (10)", 7},
    {SheetSelectControls::UserSheets, "ユーザ設定               (?)", 0},
};

}  // namespace

QString SheetSelectDialog::SheetName(int type) {
    for (const SheetOption& o : kOptions) {
        if (o.type != type || type == 0) continue;
        QString caption = QString::fromUtf8(o.caption);
        // The last ASCII bracket opens the count, and a caption may hold an earlier one: "Ａ４用紙
        // (トンボ黒)  ( 8)" becomes "Ａ４用紙 (トンボ黒)". trimmed() then takes the blanks left before the
        // count, a full-width one included.
        caption.truncate(caption.lastIndexOf(QLatin1Char('(')));
        return caption.trimmed();
    }
    return QString();
}

SheetSelectDialog::SheetSelectDialog(std::int16_t& sheetType, UserSheetBook& userSheets,
                                     std::function<void()> saveUserSheets, Prompter& prompter,
                                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_sheetType(sheetType),
      m_userSheets(userSheets),
      m_saveUserSheets(std::move(saveUserSheets)),
      m_prompter(prompter),
      m_group(new QButtonGroup(this)) {
    setObjectName(SheetSelectControls::Form);
    setWindowTitle(QStringLiteral("シート選択"));
    // The captions line their counts up with blanks: a font with fixed-width one-byte
    // characters keeps them in columns.
    QFont font(QStringLiteral("IPAGothic"));
    font.setPointSizeF(11);
    setFont(font);

    auto* layout = new QVBoxLayout(this);
    for (const SheetOption& o : kOptions) {
        auto* option = new QRadioButton(QString::fromUtf8(o.caption), this);
        option->setObjectName(QString::fromLatin1(o.control));
        m_group->addButton(option, o.type);
        layout->addWidget(option);
    }
    // clicked, not toggled: marking the current type on a showing is not a choice.
    connect(m_group, &QButtonGroup::idClicked, this, &SheetSelectDialog::choose);

    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(SheetSelectControls::Cancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Enter on a sheet chooses it, as a click does.
    UseEnterKey(*this, nullptr);
}

void SheetSelectDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    markCurrent();
}

void SheetSelectDialog::markCurrent() {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while the
    // marks are cleared. An invalid type then leaves no button marked.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons()) b->setChecked(false);
    m_group->setExclusive(true);
    if (m_sheetType < 1 || m_sheetType > 7) {
        m_prompter.notify(QStringLiteral("不正な値が入力されました"));
        return;
    }
    // A user sheet that is still in the book goes before the type: with type 3, button 0 is marked
    // if Current is found, button 3 if not.
    m_group->button(m_userSheets.find(m_userSheets.Current) ? 0 : m_sheetType)->setChecked(true);
}

void SheetSelectDialog::choose(int option) {
    if (option == 0) {
        UserSheetDialog dialog(m_userSheets, m_saveUserSheets, this);
        if (dialog.exec() != QDialog::Accepted) {
            // The click has already checked button 0, so the mark is set anew. It may differ from
            // before: deleting the current sheet in that dialog clears Current, and the type's
            // button is marked instead.
            markCurrent();
            return;
        }
        m_userSheets.Current = dialog.chosenName();
        m_userSheets.CurrentSheetType = m_sheetType;
        accept();
        return;
    }
    m_sheetType = static_cast<std::int16_t>(option);
    m_userSheets.Current.clear();
    accept();
}
