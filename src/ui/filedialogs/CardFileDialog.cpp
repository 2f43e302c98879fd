/*
 * Adds reading, insert-reading and writing of a card to the folder and file browsing of the base
 * class. The base is bound to the document's own DataDir and DataFileName, so browsing changes the
 * document directly and the file operations receive no separate path. Each operation button runs
 * its operation first and, only on success, records it in m_done and hides the dialog.
 */
#include "ui/filedialogs/CardFileDialog.h"

#include "document/CardDocument.h"
#include "files/CardFileOperations.h"
#include "files/FileDialogState.h"
#include "fonts/FontStandIns.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/Twips.h"

#include <QPushButton>

namespace {

struct Button {
    const char* control;
    const char* caption;  // UTF-8
    int left;             // twips; every button stands at top 2520 and is 1212 x 612
    // Null for the button that only cancels; the constructor connects that one to reject.
    void (CardFileDialog::*run)();
};

}  // namespace

// The base and this class keep references to the strings in doc and to the flag in state, so both
// objects must outlive the dialog.
CardFileDialog::CardFileDialog(CardDocument& doc, FileDialogState& state, Prompter& prompter,
                               QWidget* parent)
    : FileBrowsingDialog(doc.DataDir, doc.DataFileName, state.NameEdited, prompter, QString(),
                         parent),
      m_doc(doc),
      m_state(state) {
    setObjectName(CardFileDialogControls::Form);
    setWindowTitle(QStringLiteral("ファイル"));
    setFixedSize(TwipsToPixels(5640), TwipsToPixels(3252));
    QFont font(FontStandIns::familyFor(QStringLiteral("ＭＳ 明朝")));
    font.setPointSizeF(12);

    const Button buttons[] = {
        {CardFileDialogControls::Read, "読み込み", 120, &CardFileDialog::Command1Click},
        {CardFileDialogControls::InsertRead, "挿入読込", 1440, &CardFileDialog::Command3Click},
        {CardFileDialogControls::Write, "書き込み", 2880, &CardFileDialog::Command2Click},
        {CardFileDialogControls::Cancel, "ｷｬﾝｾﾙ", 4320, nullptr},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), this);
        button->setObjectName(QString::fromLatin1(b.control));
        button->setFont(font);
        button->setGeometry(TwipsRect(b.left, 2520, 1212, 612));
        if (b.run)
            connect(button, &QPushButton::clicked, this, b.run);
        else
            connect(button, &QPushButton::clicked, this, &QDialog::reject);
    }
    // Read, insert-read and write are three different things: Enter in the name field or a
    // list presses none of them.
    UseEnterKey(*this, nullptr);
}

void CardFileDialog::showEvent(QShowEvent* event) {
    // The same dialog is shown again and again; without this reset a cancelled showing would still
    // report the operation of an earlier one.
    m_done = Done::Nothing;
    FileBrowsingDialog::showEvent(event);
}

void CardFileDialog::Command1Click() {
    // On failure m_done and the dialog stay as they are, so the user can pick another file and try
    // again.
    if (!ReadCardFile(m_doc, m_state, m_prompter)) return;
    // Set before accept, whose signals may lead a slot to ask done() at once.
    m_done = Done::Read;
    accept();
}

void CardFileDialog::Command3Click() {
    if (!InsertReadCardFile(m_doc, m_state, m_prompter)) return;
    m_done = Done::InsertRead;
    accept();
}

void CardFileDialog::Command2Click() {
    if (!WriteCardFile(m_doc, m_state, m_prompter)) return;
    m_done = Done::Write;
    // A new file shows in the list, picked, so that the next showing names it again.
    refreshFiles(m_doc.DataFileName);
    accept();
}
