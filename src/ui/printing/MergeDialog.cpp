/*
 * Fills the card from a table of rows, shows it one row at a time, and prints or previews a chosen
 * range. openTable is where a table comes in: it replaces the table and the filled card together,
 * resets the controls with their signals blocked, then recomputes. The controls themselves hold
 * the user's choice; chosenRun turns them into a MergeRun whenever one is needed, for the page
 * count, the card shown, the print and the preview. Drawing and measuring share m_surface, so a
 * print or preview that has measured must redraw the row if the dialog is still in view.
 */
#include "ui/printing/MergeDialog.h"

#include "document/MergeFields.h"
#include "files/MergeTableReader.h"
#include "output/CardSize.h"
#include "output/MergeCells.h"
#include "output/MergePrinting.h"
#include "output/MergedCard.h"
#include "output/Preview.h"
#include "output/StatusText.h"
#include "output/TwoSidedPrinting.h"
#include "ports/CommonDialogs.h"
#include "ports/Printer.h"
#include "ports/Prompter.h"
#include "ui/AppState.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/PictureBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const QString kTitle = QStringLiteral("差し込み印刷");

// The longest list of sticking-out lines a question shows; the rest are counted.
constexpr std::size_t kListedLines = 15;

}  // namespace

MergeDialog::MergeDialog(AppState& state, Prompter& prompter, CommonDialogs& dialogs,
                         std::function<std::unique_ptr<Printer>()> makePrinter,
                         PictureFinder pictures, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_state(state),
      m_prompter(prompter),
      m_dialogs(dialogs),
      m_makePrinter(std::move(makePrinter)),
      m_pictures(std::move(pictures)) {
    setObjectName(MergeDialogControls::Form);
    setWindowTitle(kTitle);

    auto* choose = new QPushButton(QStringLiteral("差し込みデータの選択(&O)..."), this);
    choose->setObjectName(MergeDialogControls::ChooseData);
    // Push buttons in a QDialog are auto-default unless told otherwise; with it off, Enter pressed
    // in one of the boxes does not press this button.
    choose->setAutoDefault(false);
    connect(choose, &QPushButton::clicked, this, &MergeDialog::chooseTable);
    m_fileLabel = new QLabel(QStringLiteral("（差し込みデータがありません）"), this);
    m_fileLabel->setObjectName(MergeDialogControls::DataFile);
    m_fileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sheetChoice = new QComboBox(this);
    m_sheetChoice->setObjectName(MergeDialogControls::Sheet);
    m_sheetChoice->setEnabled(false);
    m_sheetChoice->setMinimumContentsLength(12);
    m_sheetChoice->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // `activated` comes from the user's choice, not from changes made in code, so filling the list
    // does not open a sheet.
    connect(m_sheetChoice, &QComboBox::activated, this, &MergeDialog::chooseSheet);
    auto* sheetLabel = new QLabel(QStringLiteral("シート(&T):"), this);
    sheetLabel->setBuddy(m_sheetChoice);
    m_columns = new QListWidget(this);
    m_columns->setObjectName(MergeDialogControls::Columns);
    m_columns->setMaximumWidth(200);
    m_rowCount = new QLabel(this);
    m_rowCount->setObjectName(MergeDialogControls::RowCount);

    const CardSize card = CardSizeOf(m_state.Document, m_state.Sheet);
    m_surface.resize(kPreviewTwipsPerMillimetre * card.Width,
                     kPreviewTwipsPerMillimetre * card.Height);
    m_picture = new PictureBox(m_surface, this);
    m_picture->setObjectName(MergeDialogControls::Card);
    m_rowScroll = new QScrollBar(Qt::Horizontal, this);
    m_rowScroll->setObjectName(MergeDialogControls::RowScroll);
    m_rowScroll->setRange(0, 0);
    m_rowScroll->setPageStep(1);
    connect(m_rowScroll, &QScrollBar::valueChanged, this, &MergeDialog::showRow);
    m_rowLabel = new QLabel(this);
    m_rowLabel->setObjectName(MergeDialogControls::Row);
    // Room for the longest texts, so that the fixed-size dialog does not change size from row
    // to row.
    m_rowLabel->setMinimumWidth(
        m_rowLabel->fontMetrics().horizontalAdvance(QStringLiteral("99999 / 99999件目")));

    auto* layoutBox = new QGroupBox(QStringLiteral("割り付け"), this);
    m_perCell = new QRadioButton(QStringLiteral("1人1面（続けて面付け）"), layoutBox);
    m_perCell->setObjectName(MergeDialogControls::PerCell);
    // Checked before the signals are connected below: rangeChanged uses m_copies, m_pages and the
    // print buttons, which do not exist yet.
    m_perCell->setChecked(true);
    m_perSheet = new QRadioButton(QStringLiteral("1人1シート"), layoutBox);
    m_perSheet->setObjectName(MergeDialogControls::PerSheet);
    for (QRadioButton* option : {m_perCell, m_perSheet})
        connect(option, &QRadioButton::toggled, this, &MergeDialog::rangeChanged);
    m_copies = new QComboBox(layoutBox);
    m_copies->setObjectName(MergeDialogControls::CopiesColumn);
    m_copies->addItem(QStringLiteral("（なし：1件1枚）"));
    connect(m_copies, &QComboBox::activated, this, &MergeDialog::copiesChosen);
    auto* layoutRows = new QVBoxLayout(layoutBox);
    layoutRows->addWidget(m_perCell);
    layoutRows->addWidget(m_perSheet);
    auto* copiesRow = new QHBoxLayout;
    copiesRow->addWidget(new QLabel(QStringLiteral("枚数の列"), layoutBox));
    copiesRow->addWidget(m_copies, 1);
    layoutRows->addLayout(copiesRow);

    auto* rangeBox = new QGroupBox(QStringLiteral("印刷する範囲"), this);
    m_first = new QSpinBox(rangeBox);
    m_first->setObjectName(MergeDialogControls::FirstRow);
    m_last = new QSpinBox(rangeBox);
    m_last->setObjectName(MergeDialogControls::LastRow);
    for (QSpinBox* box : {m_first, m_last}) {
        // Until a table is open both boxes stand at 1, which chosenRun reads as row 0. The range
        // is set before connecting, so the jump from the default 0 to 1 does not call rangeChanged
        // during construction.
        box->setRange(1, 1);
        box->setSuffix(QStringLiteral(" 件目"));
        connect(box, &QSpinBox::valueChanged, this, &MergeDialog::rangeChanged);
    }
    m_pages = new QLabel(rangeBox);
    m_pages->setObjectName(MergeDialogControls::Pages);
    m_pages->setMinimumWidth(m_pages->fontMetrics().horizontalAdvance(
        QStringLiteral("（99999件、999999枚、99999ページ）")));
    auto* rangeRow = new QHBoxLayout(rangeBox);
    rangeRow->addWidget(m_first);
    rangeRow->addWidget(new QLabel(QStringLiteral("から"), rangeBox));
    rangeRow->addWidget(m_last);
    rangeRow->addWidget(new QLabel(QStringLiteral("まで"), rangeBox));
    rangeRow->addWidget(m_pages);
    rangeRow->addStretch();

    m_condense = new QCheckBox(QStringLiteral("長すぎる行は長体で収める"), this);
    m_condense->setObjectName(MergeDialogControls::Condense);
    m_condenseMinimum = new QSpinBox(this);
    m_condenseMinimum->setObjectName(MergeDialogControls::CondenseMinimum);
    m_condenseMinimum->setRange(kLeastCondenseMinimumPercent, 100);
    m_condenseMinimum->setSingleStep(5);
    m_condenseMinimum->setValue(Preferences{}.CondenseMinimumPercent);
    m_condenseMinimum->setPrefix(QStringLiteral("最小 "));
    m_condenseMinimum->setSuffix(QStringLiteral(" %"));
    m_condenseMinimum->setEnabled(false);
    connect(m_condense, &QCheckBox::toggled, this, [this](bool on) {
        m_condenseMinimum->setEnabled(on);
        redraw();
    });
    connect(m_condenseMinimum, &QSpinBox::valueChanged, this, [this] { redraw(); });
    auto* condenseRow = new QHBoxLayout;
    condenseRow->addWidget(m_condense);
    condenseRow->addWidget(m_condenseMinimum);
    condenseRow->addStretch();

    m_print = new QPushButton(QStringLiteral("印刷(&P)"), this);
    m_print->setObjectName(MergeDialogControls::Print);
    m_print->setAutoDefault(false);
    connect(m_print, &QPushButton::clicked, this, &MergeDialog::print);
    m_preview = new QPushButton(QStringLiteral("印刷プレビュー(&V)..."), this);
    m_preview->setObjectName(MergeDialogControls::Preview);
    m_preview->setAutoDefault(false);
    connect(m_preview, &QPushButton::clicked, this, &MergeDialog::preview);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(MergeDialogControls::Close);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(choose);
    top->addWidget(m_fileLabel, 1);
    top->addWidget(sheetLabel);
    top->addWidget(m_sheetChoice);
    grid->addLayout(top, 0, 0, 1, 2);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("列"), this));
    left->addWidget(m_columns, 1);
    left->addWidget(m_rowCount);
    grid->addLayout(left, 1, 0, 3, 1);
    grid->addWidget(m_picture, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    auto* stepping = new QHBoxLayout;
    stepping->addWidget(m_rowScroll, 1);
    stepping->addWidget(m_rowLabel);
    grid->addLayout(stepping, 2, 1);
    grid->addWidget(layoutBox, 3, 1);
    grid->addWidget(rangeBox, 4, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_preview);
    buttons->addWidget(m_print);
    buttons->addWidget(close);
    grid->addLayout(condenseRow, 5, 0, 1, 2);
    grid->addLayout(buttons, 6, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    UseEnterKey(*this, nullptr);

    // These come last because rangeChanged and redraw reach controls made throughout the
    // constructor. With no table yet, they disable printing and show the card as it stands.
    rangeChanged();
    redraw();
}

MergeDialog::~MergeDialog() = default;

void MergeDialog::chooseTable() {
    const std::optional<QString> path = m_dialogs.showOpen(
        {QStringLiteral("差し込みデータの選択"), QStringLiteral("*.csv"),
         QStringLiteral("差し込みデータ|*.csv;*.tsv;*.txt;*.xlsx;*.xlsm;*.ods;*.vcf|"
                        "CSV・タブ区切り|*.csv;*.tsv;*.txt|Excelブック|*.xlsx;*.xlsm|"
                        "OpenDocumentスプレッドシート|*.ods|アドレス帳 (vCard)|*.vcf|"
                        "すべてのファイル|*.*")});
    if (path) openTable(*path);
}

// Reads the file at m_path again for the sheet picked. Picking the sheet already open returns
// without reading, and a refusal has been reported by openTable by the time the list is put back.
void MergeDialog::chooseSheet(int index) {
    const QString sheet = m_sheetChoice->itemText(index);
    if (sheet == m_sheet || openTable(m_path, sheet)) return;
    // The table stays the one it was: so does its sheet.
    const QSignalBlocker block(m_sheetChoice);
    m_sheetChoice->setCurrentText(m_sheet);
}

// Returns true once the new table is in place. Each refusal comes before the first member is
// changed, so on false the old table, card, path and controls are as they were, and the user has
// been told why.
bool MergeDialog::openTable(const QString& path, const QString& sheet) {
    MergeTableReader::Result read = MergeTableReader::readFile(path, sheet);
    if (!read.data) {
        m_prompter.notify(read.error, kTitle);
        return false;
    }
    // A table without a column the card asks for is refused as a broken one is: the dialog
    // keeps the table it had, or none.
    if (const std::optional<QString> missing =
            MissingMergeFieldMessage(m_state.Document, *read.data)) {
        // A workbook opened without a sheet named is shown at the first sheet that has every
        // column the card asks for, when the first sheet lacks one.
        bool found = false;
        // The search starts at 1 because the first sheet has just been read. With three sheets of
        // which only the third fits, k = 1 fails, k = 2 replaces `read`, and `found` ends the
        // loop. A sheet asked for by name is not exchanged for another.
        if (sheet.isEmpty())
            for (qsizetype k = 1; k < read.sheets.size() && !found; ++k) {
                // Each try reads the file again, so a workbook with many unsuitable sheets costs
                // as many reads.
                MergeTableReader::Result other = MergeTableReader::readFile(path, read.sheets[k]);
                found = other.data && !MissingMergeFieldMessage(m_state.Document, *other.data);
                if (found) read = std::move(other);
            }
        if (!found) {
            // `missing` still describes the first table read, not the last sheet tried.
            m_prompter.notify(*missing, kTitle);
            return false;
        }
    }
    // The old card goes before the table it was built from, and the new card is built once the new
    // table is in its final place. Keep this order, here and in releaseTable.
    m_card.reset();
    m_table = std::move(read.data);
    m_card = std::make_unique<MergedCard>(m_state.Document, *m_state.Layout, *m_table, m_surface);
    m_fileLabel->setText(path);
    m_path = path;
    // This is the name the reader returned, not the one asked for: `sheet` may be empty, or the
    // search above may have settled on a later sheet. chooseSheet compares against it and falls
    // back to it.
    m_sheet = read.sheet;
    {
        const QSignalBlocker block(m_sheetChoice);
        m_sheetChoice->clear();
        m_sheetChoice->addItems(read.sheets);
        m_sheetChoice->setCurrentText(read.sheet);
        m_sheetChoice->setEnabled(!read.sheets.isEmpty());
    }
    m_columns->clear();
    m_columns->addItems(m_table->Columns);
    {
        // A column of the same name in the new table stays chosen.
        const QString copies = m_copies->currentIndex() > 0 ? m_copies->currentText() : QString();
        // Entry 0, which means no copies column, stays while the old columns after it are removed.
        const QSignalBlocker block(m_copies);
        while (m_copies->count() > 1) m_copies->removeItem(1);
        m_copies->addItems(m_table->Columns);
        // findText gives -1 for a name the new table lacks, and std::max turns that into 0, the
        // entry for no column.
        m_copies->setCurrentIndex(std::max(0, m_copies->findText(copies)));
    }
    const int rows = m_table->rowCount();
    m_rowCount->setText(QStringLiteral("%1件").arg(rows));
    {
        // Blocked so that rangeChanged and showRow do not run on half-set controls. Ranges come
        // before values, since a value outside the range would be clamped: with 120 rows the boxes
        // run from 1 to 120 and the scroll bar from 0 to 119.
        const QSignalBlocker a(m_first), b(m_last), c(m_rowScroll);
        m_first->setRange(1, rows);
        m_last->setRange(1, rows);
        m_first->setValue(1);
        m_last->setValue(rows);
        m_rowScroll->setRange(0, rows - 1);
        m_rowScroll->setValue(0);
    }
    // Set by hand, because the blocked scroll bar did not call showRow.
    m_row = 0;
    rangeChanged();
    redraw();
    return true;
}

// QDialog's accept, reject and close box end here, so the table is let go however the dialog is
// closed.
void MergeDialog::done(int result) {
    QDialog::done(result);
    // A print that let this close through still needs the table: it lets go when it ends.
    if (!m_printing) releaseTable();
}

void MergeDialog::releaseTable() {
    // A table may take hundreds of megabytes: closing gives them back at once, to the system
    // too, not when the dialog goes.
    m_card.reset();
    m_table.reset();
#ifdef __GLIBC__
    // Freed blocks may stay in the allocator's heap; this asks glibc to hand unused memory back to
    // the system.
    malloc_trim(0);
#endif
}

void MergeDialog::showRow(int row) {
    if (!m_table) return;
    // Rows count from 0 here and from 1 on the label. A row past the end is pulled in: 500 in a
    // table of 120 rows gives 119. The scroll bar is then moved with its signal blocked, so it
    // does not call back into this method.
    m_row = std::clamp(row, 0, m_table->rowCount() - 1);
    if (m_rowScroll->value() != m_row) {
        const QSignalBlocker block(m_rowScroll);
        m_rowScroll->setValue(m_row);
    }
    redraw();
}

// The minimum is set first, so the redraw that a change of the check box sets off already uses it.
// The box is enabled explicitly because `toggled` is not sent when the check stays as it was.
void MergeDialog::setCondenseChoice(bool on, int minimumPercent) {
    m_condenseMinimum->setValue(minimumPercent);
    m_condense->setChecked(on);
    m_condenseMinimum->setEnabled(on);
}

bool MergeDialog::condenseChosen() const { return m_condense->isChecked(); }

int MergeDialog::condenseMinimumPercent() const { return m_condenseMinimum->value(); }

// Reads the controls afresh, turning the boxes' 1-based numbers into 0-based rows: 3 to 5 becomes
// 2 to 4. A minimum of 80 % becomes 0.8, and 0 stands for no condensing.
MergeRun MergeDialog::chosenRun(std::optional<QString>* problem) const {
    MergeRun run;
    run.condenseMinimum = m_condense->isChecked() ? m_condenseMinimum->value() / 100.0 : 0;
    run.perPerson =
        m_perSheet->isChecked() ? MergeRun::PerPerson::Sheet : MergeRun::PerPerson::Cell;
    run.firstRow = m_first->value() - 1;
    run.lastRow = m_last->value() - 1;
    // With no table or an empty range the copies are not read and `problem` is left alone, so
    // callers must test the row count as well as the problem. Without a `problem` pointer, as from
    // redraw, the message is dropped.
    if (m_table && run.rowCount() > 0) {
        const QString column = m_copies->currentIndex() > 0 ? m_copies->currentText() : QString();
        std::optional<QString> message = ReadMergeCopies(run, *m_table, column, m_state.Sheet);
        if (problem) *problem = std::move(message);
    }
    return run;
}

// rangeChanged has room for a short note only, so the full message is shown here, when a column is
// picked, and not at each step of the range boxes.
void MergeDialog::copiesChosen() {
    rangeChanged();
    std::optional<QString> problem;
    chosenRun(&problem);
    if (problem) m_prompter.notify(*problem, kTitle);
}

// Keeps the page count and the two print buttons in step with the controls. The empty range is
// tested before the copies problem because chosenRun reports no problem for it.
void MergeDialog::rangeChanged() {
    m_copies->setEnabled(m_table.has_value());
    if (!m_table) {
        m_pages->setText(QString());
        m_print->setEnabled(false);
        m_preview->setEnabled(false);
        return;
    }
    std::optional<QString> problem;
    const MergeRun run = chosenRun(&problem);
    const MergeCells cells(run, m_state.Sheet);
    if (run.rowCount() <= 0)
        m_pages->setText(QStringLiteral("（範囲がありません）"));
    else if (problem)
        m_pages->setText(QStringLiteral("（枚数を確かめてください）"));
    else if (m_copies->currentIndex() > 0)
        m_pages->setText(QStringLiteral("（%1件、%2枚、%3ページ）")
                             .arg(run.rowCount())
                             .arg(cells.cardCount())
                             .arg(cells.pageCount()));
    else
        m_pages->setText(
            QStringLiteral("（%1件、%2ページ）").arg(run.rowCount()).arg(cells.pageCount()));
    // A problem with the copies does not disable the buttons: print and preview then show the full
    // message and stop.
    m_print->setEnabled(run.rowCount() > 0);
    m_preview->setEnabled(m_print->isEnabled());
    // The card shown carries the number its row's first card gets in the chosen run.
    if (m_card && m_card->numbered()) redraw();
}

// The card filled with the row shown, or the card as it stands without a table.
void MergeDialog::redraw() {
    // RedrawPreview needs a status to fill; this dialog does not show it.
    StatusText status;
    if (m_card) {
        // Given again at each drawing, since the check box, the minimum or the card's width may
        // have changed since the last one.
        m_card->condenseToFit(CardSizeOf(m_state.Document, m_state.Sheet).Width,
                              chosenRun().condenseMinimum);
        // Numbered as the row's first card is when the chosen rows are printed.
        m_card->fill(m_row, MergeCells(chosenRun(), m_state.Sheet).firstCardOf(m_row));
        // m_card exists only together with m_table, so the table can be read here. Row 0 of 120
        // shows as 1 / 120.
        m_rowLabel->setText(QStringLiteral("%1 / %2件目").arg(m_row + 1).arg(m_table->rowCount()));
        RedrawPreview(m_card->document(), m_card->layout(), m_state.Sheet, m_surface, m_prompter,
                      status, m_pictures, m_state.ReportedPictures);
    } else {
        m_rowLabel->setText(QString());
        RedrawPreview(m_state.Document, *m_state.Layout, m_state.Sheet, m_surface, m_prompter,
                      status, m_pictures, m_state.ReportedPictures);
    }
    m_picture->refresh();
}

// Returns what the print run reports, and false for each way out before it. The questions come
// first and the printer is made last, so a refused print does not ask for one.
bool MergeDialog::print() {
    // The run below processes events, so a second click can arrive while it is going; m_printing
    // turns it away.
    if (!m_table || m_printing) return false;
    // openTable tested the card as it stood then. The document is shared through m_state, so it is
    // tested again against the table now.
    if (const std::optional<QString> missing =
            MissingMergeFieldMessage(m_state.Document, *m_table)) {
        m_prompter.notify(*missing, kTitle);
        return false;
    }
    std::optional<QString> problem;
    const MergeRun run = chosenRun(&problem);
    if (run.rowCount() <= 0) return false;
    if (problem) {
        m_prompter.notify(*problem, kTitle);
        return false;
    }
    const CardSize card = CardSizeOf(m_state.Document, m_state.Sheet);
    const int width = card.Width, height = card.Height;
    // The lines of both sides: a field may stand on the back.
    const PrintableSides sides = PrintableSidesOf(m_state.Document, m_surface);
    const std::vector<StickingOutLine> out = FindStickingOutLinesOfSides(
        sides, DuplexPrint{}, *m_table, run, width, height, m_surface, &m_state.Sheet);
    // With 20 lines sticking out, the first 15 are described and the text ends with the 5 left
    // over. An answer other than Yes stops the print.
    if (!out.empty()) {
        QString text = QStringLiteral("名刺からはみ出す行が%1行あります。").arg(out.size());
        for (std::size_t i = 0; i < out.size() && i < kListedLines; ++i)
            text += QLatin1Char('\r') + StickingOutDescription(out[i], *m_table, width, height);
        if (out.size() > kListedLines)
            text += QStringLiteral("\rほか%1行").arg(out.size() - kListedLines);
        text += QStringLiteral("\rこのまま印刷しますか？");
        if (m_prompter.ask(text, kTitle, Prompter::Answer::No) != Prompter::Answer::Yes)
            return false;
    }
    const std::unique_ptr<Printer> printer = m_makePrinter();
    if (!printer) return false;
    // Must be set before the run starts: if the dialog is closed during it, done sees this flag
    // and leaves the table that the run is still reading.
    m_printing = true;
    // The front as the front and, on a card with a back, each page's backs after it.
    const bool printed =
        PrintTwoSidedMergedSheets(sides, KeptDuplexPrint(m_state.UserSheets.Duplex), *m_table, run,
                                  m_state.Sheet, m_state.Offset, *printer, m_prompter, m_pictures,
                                  m_surface, [] { QCoreApplication::processEvents(); });
    m_printing = false;
    // Hidden now means closed during the run, when done skipped the release, so it is made up for
    // here and nothing is redrawn.
    if (!isVisible()) {
        releaseTable();
        return printed;
    }
    // The measuring left the surface's font elsewhere: the row shown is drawn again.
    redraw();
    return printed;
}

// Hands over a page count and a function that draws one page on request, so pages are made as they
// are asked for. The print function passed along goes through print, with its checks and its
// question.
void MergeDialog::preview() {
    if (!m_table || m_printing || !m_openPreview) return;
    std::optional<QString> problem;
    const MergeRun run = chosenRun(&problem);
    if (run.rowCount() <= 0) return;
    if (problem) {
        m_prompter.notify(*problem, kTitle);
        return;
    }
    // A card with a back shows each page of fronts followed by its backs.
    const auto sides =
        std::make_shared<PrintableSides>(PrintableSidesOf(m_state.Document, m_surface));
    // With a back, each merged page takes two preview pages: 3 merged pages give 6.
    const int perSheet = sides->hasBack ? 2 : 1;
    m_openPreview(
        MergePageCount(run, m_state.Sheet) * perSheet,
        [this, run, sides, perSheet](Printer& printer, int page) {
            // Pages count from 0. With a back, page 3 is odd and so a back, and 3 / 2 gives merged
            // page 1; page 2 is the front of the same one. Without a back the divisor is 1 and the
            // page stands for itself. `run` is a copy and `sides` is shared, so both last as long
            // as this function, but the table is reached through the dialog and must still be open
            // when a page is drawn.
            DuplexPrint duplex = KeptDuplexPrint(m_state.UserSheets.Duplex);
            if (sides->hasBack)
                duplex.sides = page % 2 == 0 ? PrintedSides::Front : PrintedSides::Back;
            // On the screen: a picture the run has reported is not reported again at each
            // repaint or page of the preview.
            PrintTwoSidedMergedSheets(*sides, duplex, *m_table,
                                      MergePageRun(run, m_state.Sheet, page / perSheet),
                                      m_state.Sheet, m_state.Offset, printer, m_prompter,
                                      m_pictures, m_surface, {}, &m_state.ReportedPictures);
        },
        [this] { print(); });
    // The measuring left the surface's font elsewhere: the row shown is drawn again.
    redraw();
}
