// Saving the card as the preview shows it: a Windows bitmap at the screen's resolution, or a PNG
// file at a resolution the user chooses.
#include "ui/mainwindow/MainWindow.h"

#include "drawing/ImageSurface.h"
#include "files/PreferencesFile.h"
#include "output/Preview.h"
#include "ports/CommonDialogs.h"
#include "ports/Prompter.h"
#include "system/RegularFile.h"
#include "ui/AppState.h"
#include "ui/StoredPreferences.h"

#include <QFile>
#include <QFileInfo>

namespace {

// The format a name asks for: PNG for ".png" in any case, else a bitmap, whatever the name.
bool namesPng(const QString& path) {
    return QFileInfo(path).suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) == 0;
}

}  // namespace

const Preferences& MainWindow::preferences() { return StoredPreferences(m_state, m_prompter); }

void MainWindow::setPreferences(const Preferences& changed, const QString& kept) {
    StorePreferences(m_state, m_prompter, changed,
                     kept + QStringLiteral("はこの実行の間だけ使えます。"));
}

void MainWindow::FileOut() {
    const std::optional<CommonDialogs::PictureSave> chosen = m_dialogs.showPictureSave(
        {{QStringLiteral("画像出力"), QStringLiteral("Noname.BMP"),
          QStringLiteral("BMP|*.BMP;*.bmp|PNG|*.PNG;*.png"), QStringLiteral("BMP")},
         preferences().PngExportDpi,
         kLeastPngExportDpi,
         kGreatestPngExportDpi});
    if (!chosen) {
        m_prompter.notify(QStringLiteral("Cancel"));
        return;
    }
    const QString& path = chosen->path;
    const bool png = namesPng(path);
    if (png) {
        Preferences changed = preferences();
        changed.PngExportDpi = chosen->dotsPerInch;
        setPreferences(changed);
    }
    m_prompter.notify(path);
    QFile existing(path);
    if (OpenRegularFile(existing)) {
        existing.close();
        const auto answer = m_prompter.ask(
            QStringLiteral("同名のファイルが存在します。\r上書きしてもいいのですか？"),
            QStringLiteral("書き込み"), Prompter::Answer::Yes);
        if (answer != Prompter::Answer::Yes) return;
    }
    bool written = false;
    if (png) {
        // The card drawn anew at the chosen resolution, as the preview draws it; what the
        // preview has said about its pictures is not said again.
        ImageSurface image(0, 0, chosen->dotsPerInch);
        StatusText status;
        ::RedrawPreview(m_state.Document, *m_state.Layout, m_state.Sheet, image, m_prompter, status,
                        pictureFinder(), m_state.ReportedPictures);
        written = image.save(path, "PNG");
    } else {
        written = m_previewSurface.saveBmp(path);
    }
    if (!written)
        m_prompter.notify(QStringLiteral("画像ファイルを書き込めませんでした。\r") + path);
}
