/*
 * Turns the windows' positions into the position file's bytes and back. The file names no window,
 * so the order of the lines alone says which pair belongs to which, and both directions walk the
 * same two arrays to keep it. ReadPositions hands the file's bytes to ApplyPositions, which moves
 * the windows pair by pair through one PairReader. WritePositions stores what PositionBytes
 * collects from the windows. Changing the order or length of an array makes files already written
 * place the wrong windows.
 */
#include "files/PositionFile.h"

#include "files/FieldReader.h"
#include "files/ZonedText.h"
#include "ports/Prompter.h"
#include "system/OutputFile.h"
#include "system/RegularFile.h"
#include "text/Cp932Codec.h"

#include <QFile>

#include <array>

namespace {

const QString kHeader = QStringLiteral("タヴリンPOS");

constexpr std::array<PlacedWindow, 3> kBeforeWorkItem{PlacedWindow::editmoji, PlacedWindow::file,
                                                      PlacedWindow::AscIn};
constexpr std::array<PlacedWindow, 5> kAfterWorkItem{PlacedWindow::MojKan, PlacedWindow::PrinterPos,
                                                     PlacedWindow::SeetSelect,
                                                     PlacedWindow::Sel_File, PlacedWindow::palet};

// The two numbers of one line; a number the file ends before keeps the value it had.
class PairReader {
public:
    explicit PairReader(QByteArrayView bytes) : m_fields(bytes) {}
    // Shares the cursor that next() uses, so the header must be taken through it before the first
    // pair is read.
    FieldReader& fields() { return m_fields; }

    // m_pair lives on between calls, and each half is replaced separately. After 100, 200, a file
    // that ends behind a lone 300 gives 300, 200, and so does each later call.
    TwipsPoint next() {
        read(m_pair.Left);
        read(m_pair.Top);
        return m_pair;
    }

private:
    void read(double& v) {
        const std::optional<FieldReader::Value> value = m_fields.readValue();
        if (!value) return;
        const std::optional<Cell> c = FieldReader::cellOf(*value);
        // A position is a single-precision number.
        v = c ? static_cast<float>(c->value()) : 0.0;
    }

    FieldReader m_fields;
    TwipsPoint m_pair;
};

QString pairLine(TwipsPoint p) {
    return ZonedLine({Cell::single(static_cast<float>(p.Left)).zonedText(),
                      Cell::single(static_cast<float>(p.Top)).zonedText()}) +
           QLatin1String("\r\n");
}

}  // namespace

void ApplyPositions(QByteArrayView bytes, WindowPlacement& windows, CardItem& workItem,
                    const QString& previewFontName, Prompter& prompter) {
    PairReader pairs(bytes);
    if (pairs.fields().readText().value_or(QString()) != kHeader) {
        prompter.notify(QStringLiteral("Tavrin.Posが不正です。"));
        return;
    }
    // Not used for a move, but it must be read to step the cursor on.
    pairs.next();  // the screen the file was written on
    windows.moveWindow(PlacedWindow::tavrin, pairs.next());
    // Without this call the repeated pair would go to editmoji and each later window would receive
    // its neighbour's position.
    pairs.next();  // the main window again
    for (PlacedWindow w : kBeforeWorkItem) windows.moveWindow(w, pairs.next());
    workItem.FontName = previewFontName;
    workItem.FontSize = Cell::integer(10);
    workItem.X = Cell::integer(0);
    workItem.Y = Cell::integer(0);
    for (PlacedWindow w : kAfterWorkItem) windows.moveWindow(w, pairs.next());
}

void ReadPositions(const QString& path, WindowPlacement& windows, CardItem& workItem,
                   const QString& previewFontName, Prompter& prompter) {
    QFile file(path);
    // A file that cannot be opened ends here without a message. An empty one does open, fails the
    // header test and is reported.
    if (!OpenRegularFile(file)) return;
    const QByteArray bytes = file.read(1024 * 1024);  // a position file is a few hundred bytes
    file.close();
    ApplyPositions(bytes, windows, workItem, previewFontName, prompter);
}

QByteArray PositionBytes(WindowPlacement& windows) {
    QString out = kHeader + QLatin1String("\r\n");
    out += pairLine(windows.screenSize());
    // Asked for once, so that the two lines for the main window are the same.
    const TwipsPoint main = windows.windowPosition(PlacedWindow::tavrin);
    out += pairLine(main);
    out += pairLine(main);
    for (PlacedWindow w : kBeforeWorkItem) out += pairLine(windows.windowPosition(w));
    for (PlacedWindow w : kAfterWorkItem) out += pairLine(windows.windowPosition(w));
    // ApplyPositions stops after palet and does not read this last pair.
    out += pairLine({0, 0});
    return Cp932Codec::encode(out);
}

bool WritePositions(const QString& path, WindowPlacement& windows) {
    return WriteWholeFile(path, PositionBytes(windows));
}

QString PositionFileNotWrittenMessage(const QString& path) {
    return QStringLiteral("%1 に書き込めませんでした。\rウィンドウの位置は次の起動には残りません。")
        .arg(path);
}
