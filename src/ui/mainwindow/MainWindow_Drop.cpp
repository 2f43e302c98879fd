// Files dropped on the main window: a card data file is read as the file command reads it, a
// picture file becomes a placed picture where it drops.
#include "ui/mainwindow/MainWindow.h"

#include "output/CardSize.h"
#include "pictures/PictureLoader.h"
#include "ports/Prompter.h"
#include "ui/AppState.h"
#include "ui/widgets/PictureBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The first local file among the dropped addresses; empty when there is none.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return QString();
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) return url.toLocalFile();
    return QString();
}

// Tenths of a millimetre are as fine as a hand places a picture.
double tidy(double mm) { return std::round(mm * 10) / 10; }

}  // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_state.DialogBusy && !droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty() || m_state.DialogBusy) return;
    event->acceptProposedAction();
    // Pictures are known by their content, as the preview knows them; anything else is read
    // as a card data file, whose messages say what is wrong with it.
    if (PictureLoader::load(path).isNull()) {
        OpenCardFile(path);
        return;
    }
    const QPointF mm = m_preview->millimetresAt(m_preview->mapFrom(this, event->position()));
    const CardSize card = CardSizeOf(m_state.Document, m_state.Sheet);
    AddDroppedPicture(path, std::clamp(mm.x(), 0.0, double(card.Width)),
                      std::clamp(mm.y(), 0.0, double(card.Height)));
}

void MainWindow::AddDroppedPicture(const QString& path, double xMm, double yMm) {
    CardDocument& doc = m_state.Document;
    if (m_state.DialogBusy) return;
    if (doc.ItemCount >= 99) {
        m_prompter.notify(QStringLiteral("これ以上入力できません！"));
        return;
    }
    m_model.change(QStringLiteral("追加"), CardModel::Marks::Modified, [&](CardDocument& card) {
        if (!card.AppendItem()) return false;
        // As the editor stores a picture chosen in its file dialog, at its natural size.
        CardItem& item = card.ItemTable[static_cast<std::size_t>(card.ItemCount)];
        item.Kind = Cell::integer(KindPicture);
        for (int column = 1; column < CardItem::kNumberColumns; ++column)
            item.number(column) = Cell::integer(0);
        item.X = Cell::real(tidy(xMm));
        item.Y = Cell::real(tidy(yMm));
        item.FontName = card.ItemDefaults.FontName;
        item.Text = QFileInfo(path).absoluteFilePath();
        card.EditPointer = card.ItemCount;
        return true;
    });
}
