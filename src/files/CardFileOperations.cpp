#include "files/CardFileOperations.h"

#include "files/CardFileFormat.h"
#include "ports/Prompter.h"
#include "system/AppPaths.h"
#include "system/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The file channel the messages name, as the Windows program numbered it.
constexpr int kChannel = 1;

// The failure code shown when a file cannot be opened for writing, in the numbers users of the
// Windows program know: 76 the folder does not exist, 70 no permission, 75 any other refusal.
int openFailureCode(const QString& path) {
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir()) return 76;
    if (target.isDir()) return 75;
    if ((target.exists() && !target.isWritable()) || !folder.isWritable()) return 70;
    return 75;
}

QString pathOf(const CardDocument& doc) { return doc.DataDir + doc.DataFileName; }

bool readPickedFile(const CardDocument& doc, Prompter& prompter, QByteArray& bytes) {
    QFile file(pathOf(doc));
    if (!OpenRegularFile(file)) {
        prompter.notify(QStringLiteral("ファイル名が不正です"));
        return false;
    }
    bytes = file.read(kCardFileReadLimit);
    return true;
}

// The name must have been picked from the list, and there must be one.
bool pickedName(const CardDocument& doc, const FileDialogState& dialog, Prompter& prompter) {
    if (dialog.NameEdited) {
        prompter.notify(QStringLiteral("ファイル名が編集されています"));
        return false;
    }
    if (doc.DataFileName.isEmpty()) {
        prompter.notify(QStringLiteral("ファイルが選択されていません"));
        return false;
    }
    return true;
}

}  // namespace

bool WriteCardFile(CardDocument& doc, const FileDialogState& dialog, Prompter& prompter,
                   Replacing replacing) {
    if (doc.DataFileName.isEmpty()) {
        prompter.notify(QStringLiteral("ファイル名を入力してください。"));
        return false;
    }
    if (const std::optional<UnstorableText> bad = FindUnstorableText(doc)) {
        prompter.notify(UnstorableTextMessage(*bad));
        return false;
    }
    const QString path = pathOf(doc);
    if (replacing == Replacing::Ask) {
        // A name picked from the list always asks, even if the file has gone meanwhile.
        QFile existing(path);
        const bool exists = OpenRegularFile(existing);
        existing.close();
        if (exists || !dialog.NameEdited) {
            const Prompter::Answer a =
                prompter.ask(QStringLiteral("同名のファイルが存在します。") + QChar(13) +
                                 QStringLiteral("上書きしてもいいのですか？"),
                             QStringLiteral("書き込み"), Prompter::Answer::Yes);
            if (a != Prompter::Answer::Yes) return false;
        }
    }
    QSaveFile file(path);
    if (!MayReplaceWithFile(path) || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        prompter.notify(QStringLiteral("ファイルが開けません ") + QString::number(kChannel) +
                        QStringLiteral("  ") + QString::number(openFailureCode(path)));
        return false;
    }
    // Unbuffered, so that a short write (a full disk) shows in write()'s count: a buffered
    // QSaveFile can flush part of the data and still commit.
    const QByteArray bytes = CardFileBytes(doc);
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        prompter.notify(QStringLiteral("ファイルに書き込めませんでした。") + QChar(13) +
                        QStringLiteral("元のファイルはそのまま残っています。"));
        return false;
    }
    doc.Modified = false;
    doc.CardFilePath = path;
    return true;
}

bool ReadCardFile(CardDocument& doc, FileDialogState& dialog, Prompter& prompter) {
    if (!pickedName(doc, dialog, prompter)) return false;
    if (doc.Modified) {
        const Prompter::Answer a =
            prompter.ask(QStringLiteral("現在編集中のデータが失われますがいいですか？"),
                         QStringLiteral("読み込み"), Prompter::Answer::No);
        if (a != Prompter::Answer::Yes) {
            prompter.notify(QStringLiteral("ファイルに保存した後に読み込んでください。"));
            return false;
        }
    }
    QByteArray bytes;
    if (!readPickedFile(doc, prompter, bytes)) return false;
    if (!ReadCardBytes(bytes, doc, dialog, prompter)) return false;
    doc.CardFilePath = pathOf(doc);
    return true;
}

bool ReadCardFileAt(const QString& path, CardDocument& doc, FileDialogState& dialog,
                    Prompter& prompter) {
    const QString dir = doc.DataDir, name = doc.DataFileName;
    const bool edited = dialog.NameEdited;
    const QFileInfo file(path);
    doc.DataDir = WithTrailingSlash(file.absolutePath());
    doc.DataFileName = file.fileName();
    dialog.NameEdited = false;
    if (ReadCardFile(doc, dialog, prompter)) return true;
    doc.DataDir = dir;
    doc.DataFileName = name;
    dialog.NameEdited = edited;
    return false;
}

bool InsertReadCardFile(CardDocument& doc, FileDialogState& dialog, Prompter& prompter) {
    if (!pickedName(doc, dialog, prompter)) return false;
    prompter.notify(QStringLiteral("挿入読込:") + doc.DataDir + doc.DataFileName);
    QByteArray bytes;
    if (!readPickedFile(doc, prompter, bytes)) return false;
    return InsertCardBytes(bytes, doc, dialog, prompter);
}
