/*
 * Adds the two answer buttons to the browsing dialog and turns what was browsed into ChosenPath.
 * The base gets SelFileDir, SelFileName and NameEdited from the same FileDialogState that the
 * button handlers read later. Each handler that closes the dialog settles ChosenPath first.
 */
#include "ui/filedialogs/FilePicker.h"

#include "files/FileDialogState.h"
#include "fonts/FontStandIns.h"
#include "ports/Prompter.h"
#include "ui/widgets/DialogKeys.h"
#include "ui/widgets/Twips.h"

#include <QPushButton>

FilePicker::FilePicker(FileDialogState& state, Prompter& prompter, QWidget* parent)
    : FileBrowsingDialog(state.SelFileDir, state.SelFileName, state.NameEdited, prompter,
                         state.SelFileDir, parent),
      m_state(state) {
    setObjectName(FilePickerControls::Form);
    setWindowTitle(QStringLiteral("ファイル選択"));
    setFixedSize(TwipsToPixels(5628), TwipsToPixels(3252));
    QFont form(FontStandIns::familyFor(QStringLiteral("ＭＳ 明朝")));
    form.setPointSizeF(12.6);
    setFont(form);
    QFont system(FontStandIns::familyFor(QStringLiteral("System")));
    system.setPointSizeF(10);

    auto* confirm = new QPushButton(QStringLiteral("確認"), this);
    confirm->setObjectName(FilePickerControls::Confirm);
    confirm->setGeometry(TwipsRect(120, 2520, 1212, 612));
    connect(confirm, &QPushButton::clicked, this, &FilePicker::Command1Click);
    auto* cancel = new QPushButton(QStringLiteral("ｷｬﾝｾﾙ"), this);
    cancel->setObjectName(FilePickerControls::Cancel);
    cancel->setGeometry(TwipsRect(4320, 2520, 1212, 612));
    connect(cancel, &QPushButton::clicked, this, &FilePicker::Command4Click);
    for (QPushButton* b : {confirm, cancel}) {
        b->setFont(system);
    }
    UseEnterKey(*this, confirm);
}

void FilePicker::Command1Click() {
    // Tested before the empty name: with NameEdited set and no name left, the message is the one
    // about editing.
    if (m_state.NameEdited) {
        m_prompter.notify(QStringLiteral("ファイル名が編集されています"));
        return;
    }
    if (m_state.SelFileName.isEmpty()) {
        m_prompter.notify(QStringLiteral("ファイルが選択されていません"));
        return;
    }
    // No separator is added: "/cards/" and "a.png" give "/cards/a.png", so SelFileDir has to end
    // with one. The path is set before accept(), whose signals can reach a reader of ChosenPath at
    // once.
    m_state.ChosenPath = m_state.SelFileDir + m_state.SelFileName;
    accept();
}

void FilePicker::Command4Click() {
    m_state.ChosenPath.clear();
    reject();
}
