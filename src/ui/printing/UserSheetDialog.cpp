/*
 * Edits a book of card sheets through one working copy, m_sheet, which stands apart from the book
 * until it is stored. Changes to the controls run readControls(), which refills m_sheet, passes it
 * to the drawing and has check() mark problems and switch the save and use buttons. In the other
 * direction, selecting a list entry looks the sheet up in the book, and showSheet() loads the
 * controls with their signals blocked, then reads them once. store() and deleteSheet() change the
 * book; fillList() rebuilds the list from it, and its selection starts that loading again.
 */
#include "ui/printing/UserSheetDialog.h"

#include "files/UserSheetFile.h"
#include "output/UserSheetLayout.h"
#include "ui/printing/UserSheetDrawing.h"
#include "ui/widgets/DialogKeys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// One row per spin box. The member pointer lets the loops that build, load and read the boxes
// share the table, so they need no code of their own for a single number.
struct NumberControl {
    const char* field;  // objectName and the UserSheet field it edits
    const char* label;
    int UserSheet::*value;
};

constexpr NumberControl kNumberControls[] = {
    {UserSheetDialogControls::CardWidth, "カードの幅", &UserSheet::CardWidth},
    {UserSheetDialogControls::CardHeight, "カードの高さ", &UserSheet::CardHeight},
    {UserSheetDialogControls::Columns, "横の枚数", &UserSheet::Columns},
    {UserSheetDialogControls::Rows, "縦の枚数", &UserSheet::Rows},
    {UserSheetDialogControls::MarginLeft, "左の余白", &UserSheet::MarginLeft},
    {UserSheetDialogControls::MarginTop, "上の余白", &UserSheet::MarginTop},
    {UserSheetDialogControls::PitchX, "横のピッチ", &UserSheet::PitchX},
    {UserSheetDialogControls::PitchY, "縦のピッチ", &UserSheet::PitchY},
};

// Indexed by the row of the paper box. showSheet() goes the other way by casting the enum to a
// row, so this table, the enum's numbering and the captions given to addItems() must keep one
// order. kMarks is bound in the same way.
constexpr UserSheet::Paper kPapers[] = {UserSheet::Paper::A4, UserSheet::Paper::B5,
                                        UserSheet::Paper::Letter};
constexpr UserSheet::Marks kMarks[] = {UserSheet::Marks::None, UserSheet::Marks::CutMarksBlack,
                                       UserSheet::Marks::CutMarksYellow,
                                       UserSheet::Marks::FrameLines};

const QString kWrongStyle = QStringLiteral("background-color: #ffd0d0;");

}  // namespace

UserSheetDialog::UserSheetDialog(UserSheetBook& book, std::function<void()> saveBook,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_book(book),
      m_saveBook(std::move(saveBook)) {
    setObjectName(UserSheetDialogControls::Form);
    setWindowTitle(QStringLiteral("ユーザ設定"));

    m_list = new QListWidget(this);
    m_list->setObjectName(UserSheetDialogControls::SheetList);
    m_list->setMinimumWidth(150);
    auto* newButton = new QPushButton(QStringLiteral("新規"), this);
    newButton->setObjectName(UserSheetDialogControls::NewSheet);
    m_delete = new QPushButton(QStringLiteral("削除"), this);
    m_delete->setObjectName(UserSheetDialogControls::DeleteSheet);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(newButton);
    listButtons->addWidget(m_delete);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("保存したシート"), this));
    left->addWidget(m_list, 1);
    left->addLayout(listButtons);

    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(UserSheetDialogControls::Name);
    m_name->setMaxLength(40);
    form->addRow(QStringLiteral("名前"), m_name);
    m_paper = new QComboBox(this);
    m_paper->setObjectName(UserSheetDialogControls::PaperSize);
    m_paper->addItems({QStringLiteral("Ａ４（210×297 mm）"), QStringLiteral("Ｂ５（182×257 mm）"),
                       QStringLiteral("レター（215.9×279.4 mm）")});
    form->addRow(QStringLiteral("用紙"), m_paper);
    for (const NumberControl& c : kNumberControls) {
        auto* spin = new QSpinBox(this);
        spin->setObjectName(QString::fromLatin1(c.field));
        // Wide ranges: a value the sheet cannot have is typed, then explained.
        spin->setRange(-kUserSheetValueLimit, kUserSheetValueLimit);
        // The two counts are told from the lengths by comparing member pointers, as the pitches
        // are below to get their gap labels.
        const bool count = c.value == &UserSheet::Columns || c.value == &UserSheet::Rows;
        spin->setSuffix(count ? QStringLiteral(" 枚") : QStringLiteral(" mm"));
        m_numbers[QString::fromLatin1(c.field)] = spin;
        if (c.value == &UserSheet::PitchX || c.value == &UserSheet::PitchY) {
            auto* row = new QHBoxLayout;
            auto* gap = new QLabel(this);
            gap->setObjectName(c.value == &UserSheet::PitchX ? UserSheetDialogControls::GapX
                                                             : UserSheetDialogControls::GapY);
            (c.value == &UserSheet::PitchX ? m_gapX : m_gapY) = gap;
            row->addWidget(spin, 1);
            row->addWidget(gap);
            form->addRow(QString::fromUtf8(c.label), row);
        } else {
            form->addRow(QString::fromUtf8(c.label), spin);
        }
        connect(spin, &QSpinBox::valueChanged, this, [this] { readControls(); });
    }
    m_marks = new QComboBox(this);
    m_marks->setObjectName(UserSheetDialogControls::PrintedMarks);
    m_marks->addItems({QStringLiteral("なし"), QStringLiteral("トンボ（黒）"),
                       QStringLiteral("トンボ（黄）"), QStringLiteral("枠線（破線）")});
    form->addRow(QStringLiteral("カードと一緒に印刷"), m_marks);

    m_problem = new QLabel(this);
    m_problem->setObjectName(UserSheetDialogControls::Problem);
    m_problem->setWordWrap(true);
    // Room for three lines is held even while there is no message.
    m_problem->setMinimumHeight(3 * fontMetrics().height());
    m_problem->setStyleSheet(QStringLiteral("color: #b00000;"));

    m_drawing = new UserSheetDrawing(this);
    m_drawing->setObjectName(UserSheetDialogControls::Drawing);

    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setObjectName(UserSheetDialogControls::SaveSheet);
    m_use = new QPushButton(QStringLiteral("このシートを使う"), this);
    m_use->setObjectName(UserSheetDialogControls::UseSheet);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(UserSheetDialogControls::Cancel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_use);
    buttons->addWidget(cancel);

    auto* middle = new QVBoxLayout;
    middle->addLayout(form);
    middle->addWidget(m_problem);
    middle->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(middle);
    top->addWidget(m_drawing);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);

    // Connected only now that the labels, the drawing and the buttons exist, because
    // readControls() uses them: addItems() has already moved each combo box from no row to row 0,
    // which would have called it too early.
    connect(m_name, &QLineEdit::textChanged, this, [this] { readControls(); });
    connect(m_paper, &QComboBox::currentIndexChanged, this, [this] { readControls(); });
    connect(m_marks, &QComboBox::currentIndexChanged, this, [this] { readControls(); });
    connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        // A name the book does not hold leaves the controls as they are and only disables the
        // delete button.
        if (const UserSheet* s = m_book.find(name)) showSheet(*s);
        m_delete->setEnabled(m_book.find(name) != nullptr);
    });
    connect(newButton, &QPushButton::clicked, this, &UserSheetDialog::newSheet);
    connect(m_delete, &QPushButton::clicked, this, &UserSheetDialog::deleteSheet);
    connect(m_save, &QPushButton::clicked, this, &UserSheetDialog::store);
    connect(m_use, &QPushButton::clicked, this, &UserSheetDialog::useSheet);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    UseEnterKey(*this, m_use);
}

void UserSheetDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog shown again must not hand out the name chosen in an earlier run.
    m_chosen.clear();
    if (m_book.find(m_book.Current))
        fillList(m_book.Current);
    else if (!m_book.Sheets.empty())
        fillList(m_book.Sheets.front().Name);
    else {
        fillList(QString());
        newSheet();
    }
}

// The selection is made after the blocker is gone, so that its currentTextChanged loads the
// controls. Since clear() has dropped the current entry, this happens even when the same name is
// selected again.
void UserSheetDialog::fillList(const QString& select) {
    {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const UserSheet& s : m_book.Sheets) m_list->addItem(s.Name);
    }
    const QList<QListWidgetItem*> found = m_list->findItems(select, Qt::MatchExactly);
    if (!found.isEmpty()) {
        m_list->setCurrentItem(found.front());
    } else {
        // No entry was current after clear(), so no signal comes from here and the delete button
        // is set by hand. The controls keep their values; the callers that pass an empty name call
        // newSheet() next.
        m_list->setCurrentRow(-1);
        m_delete->setEnabled(false);
    }
}

void UserSheetDialog::showSheet(const UserSheet& sheet) {
    {
        // Without the blockers each setter would run readControls() on a mixture of the old and
        // the new sheet. One reading follows when all values are in.
        const QSignalBlocker b1(m_name), b2(m_paper), b3(m_marks);
        m_name->setText(sheet.Name);
        m_paper->setCurrentIndex(static_cast<int>(sheet.PaperSize));
        m_marks->setCurrentIndex(static_cast<int>(sheet.PrintedMarks));
        for (const NumberControl& c : kNumberControls) {
            QSpinBox* spin = m_numbers.at(QString::fromLatin1(c.field));
            const QSignalBlocker b(spin);
            spin->setValue(sheet.*c.value);
        }
    }
    readControls();
}

void UserSheetDialog::readControls() {
    // Blanks around the name are dropped here, so " A " and "A" are the same sheet to store(). The
    // field itself shows the trimmed name once the stored sheet is loaded back.
    m_sheet.Name = m_name->text().trimmed();
    // A combo box without a selection reports -1, which is taken as row 0.
    m_sheet.PaperSize = kPapers[std::max(0, m_paper->currentIndex())];
    m_sheet.PrintedMarks = kMarks[std::max(0, m_marks->currentIndex())];
    for (const NumberControl& c : kNumberControls)
        m_sheet.*c.value = m_numbers.at(QString::fromLatin1(c.field))->value();
    // The pitch runs from one card's edge to the same edge of the next, so the gap is what the
    // card leaves of it: pitch 93 and width 91 give 2 mm, pitch 90 gives -1 mm, an overlap.
    m_gapX->setText(QStringLiteral("間隔 ") + QString::number(m_sheet.PitchX - m_sheet.CardWidth) +
                    QStringLiteral(" mm"));
    m_gapY->setText(QStringLiteral("間隔 ") + QString::number(m_sheet.PitchY - m_sheet.CardHeight) +
                    QStringLiteral(" mm"));
    m_drawing->setSheet(m_sheet);
    check();
}

void UserSheetDialog::check() {
    const std::optional<SheetProblem> problem = CheckUserSheet(m_sheet);
    m_problem->setText(problem ? problem->message : QString());
    m_name->setStyleSheet(problem && problem->fields.contains(QStringLiteral("Name")) ? kWrongStyle
                                                                                      : QString());
    // The map's keys are the field names a problem lists, so one lookup per spin box decides its
    // colour. A box that is no longer named gets its plain style back.
    for (const auto& [field, spin] : m_numbers)
        spin->setStyleSheet(problem && problem->fields.contains(field) ? kWrongStyle : QString());
    m_save->setEnabled(!problem);
    m_use->setEnabled(!problem);
}

void UserSheetDialog::newSheet() {
    UserSheet fresh;  // a common card paper: 91 x 55 mm cards, ten to an A4 sheet
    // Takes the lowest free number: with ユーザ設定1 and ユーザ設定3 in the book the new sheet is ユーザ設定2. It
    // enters the book only through store().
    for (int n = 1;; ++n) {
        fresh.Name = QStringLiteral("ユーザ設定") + QString::number(n);
        if (!m_book.find(fresh.Name)) break;
    }
    {
        // Blocked, so the list's handler does not run; the delete button is therefore switched off
        // by hand below.
        const QSignalBlocker blocker(m_list);
        m_list->setCurrentRow(-1);
    }
    m_delete->setEnabled(false);
    showSheet(fresh);
    m_name->setFocus();
    m_name->selectAll();
}

// Returns false, with the book untouched, while the sheet has a problem. Sheets are matched by
// name alone: loading A, renaming it to B and saving adds B and keeps A.
bool UserSheetDialog::store() {
    readControls();
    if (CheckUserSheet(m_sheet)) return false;
    auto same = std::find_if(m_book.Sheets.begin(), m_book.Sheets.end(),
                             [this](const UserSheet& s) { return s.Name == m_sheet.Name; });
    if (same != m_book.Sheets.end())
        *same = m_sheet;
    else
        m_book.Sheets.push_back(m_sheet);
    // Has to follow the change to the book, as both the list and the handler that reloads the
    // controls read it.
    fillList(m_sheet.Name);
    if (m_saveBook) m_saveBook();
    return true;
}

// Removes the sheet selected in the list, which need not be the one named in the controls if the
// name was edited since.
void UserSheetDialog::deleteSheet() {
    QListWidgetItem* item = m_list->currentItem();
    if (!item) return;
    const QString name = item->text();
    std::erase_if(m_book.Sheets, [&](const UserSheet& s) { return s.Name == name; });
    // Cleared before the callback runs, so that the book it saves does not name a sheet that is
    // gone.
    if (m_book.Current == name) m_book.Current.clear();
    if (m_saveBook) m_saveBook();
    if (!m_book.Sheets.empty())
        fillList(m_book.Sheets.front().Name);
    else {
        fillList(QString());
        newSheet();
    }
}

// Stores the sheet first, so that chosenName() is a name the book holds. With a problem in the
// sheet the dialog stays open.
void UserSheetDialog::useSheet() {
    if (!store()) return;
    m_chosen = m_sheet.Name;
    accept();
}
