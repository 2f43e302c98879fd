// Merging a table of 1,000 people into a PDF of 100 pages (10 cards a sheet), on one core: a
// card of the sample picture and six merged lines in two fonts, without or with a merged QR code,
// on a sheet without frames and on one with dashed frames; beside the empty-PDF floor.
#include "StressCard.h"
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/VCard.h"
#include "drawing/QtSurface.h"
#include "files/MergeTableReader.h"
#include "output/MergePrinting.h"
#include "output/SheetLayout.h"
#include "pictures/PictureFinder.h"
#include "printing/QtPrinter.h"
#include "support/CellByCellPdf.h"
#include "system/AppPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>

#include <memory>

namespace {

struct MergeCard {
    CardDocument doc;
    std::unique_ptr<CharLayout> layout = std::make_unique<CharLayout>();
    QtSurface measuring;

    explicit MergeCard(int qrCode) {
        SilentPrompter prompter;
        doc.ResetAllItems();
        const auto add = [this](int kind, double x, double y, const QString& text) -> CardItem& {
            doc.AppendItem();
            CardItem& item = doc.ItemTable[static_cast<std::size_t>(doc.ItemCount)];
            item.Kind = Cell::integer(static_cast<std::int16_t>(kind));
            item.X = Cell::real(x);
            item.Y = Cell::real(y);
            item.Text = text;
            return item;
        };
        CardItem& picture = add(KindPicture, 70, 3, AppDir() + QStringLiteral("tavrin1.bmp"));
        picture.Width() = Cell::integer(15);
        picture.Height = Cell::integer(10);
        add(KindText, 5, 5, QStringLiteral("{会社}"));
        add(KindText, 5, 11, QStringLiteral("{部署}　{役職}"));
        CardItem& name = add(KindText, 5, 20, QStringLiteral("{氏名}"));
        name.FontSize = Cell::integer(16);
        name.FontName = QStringLiteral("ＭＳ ゴシック");
        add(KindText, 5, 38, QStringLiteral("TEL {電話}"));
        add(KindText, 5, 43, QStringLiteral("{メール}"));
        add(KindText, 5, 48, QStringLiteral("〒100-0001 東京都千代田区千代田1-1"));
        VCard card;
        card.name = QStringLiteral("{氏名}");
        card.company = QStringLiteral("{会社}");
        card.department = QStringLiteral("{部署}");
        card.title = QStringLiteral("{役職}");
        card.telephone = QStringLiteral("{電話}");
        card.email = QStringLiteral("{メール}");
        if (qrCode != 0) {
            const QString content =
                qrCode == 1 ? QStringLiteral("https://example.jp/p/{電話}") : card.text();
            CardItem& qr = add(KindQRCode, 66, 28, content);
            qr.Width() = Cell::integer(qrCode == 1 ? 15 : 22);
        }
        LayoutItems(doc, *layout, measuring, prompter);
    }
};

MergeData people(int rows) {
    const QStringList family = {"山田", "鈴木", "佐藤", "高橋", "田中", "伊藤", "渡辺", "中村"};
    const QStringList given = {"花子", "一郎", "美咲", "健太", "陽菜", "翔", "結衣", "大輔"};
    QByteArray table = "氏名,会社,部署,役職,電話,メール\r\n";
    for (int i = 0; i < rows; ++i)
        table +=
            QStringLiteral("%1 %2,東亜商事株式会社,第%3営業部,主任,03-5555-%4,p%4@example.jp\r\n")
                .arg(family[i % 8], given[(i / 8) % 8])
                .arg(i % 9 + 1)
                .arg(1000 + i)
                .toUtf8();
    return *MergeTableReader::readBytes(table, QStringLiteral("people.csv")).data;
}

// The PDF of `rows` rows; its size in bytes, 0 when it was not written.
// `pageByPage`: drawn on Qt's PDF writer cell by cell, not composed.
qint64 printMerge(MergeCard& card, const MergeData& data, int rows, const QString& pdf, int sheet,
                  bool pageByPage) {
    SilentPrompter prompter;
    QtPrinter composed(QtPrinter::Destination::PdfFile, pdf);
    CellByCellPdf drawn(pdf);
    Printer& printer = pageByPage ? static_cast<Printer&>(drawn) : composed;
    const MergeRun run{MergeRun::PerPerson::Cell, 0, rows - 1};
    if (!PrintMergedSheets(card.doc, *card.layout, data, run, SheetLayoutOf(sheet), {}, printer,
                           prompter, PictureFinder(QString(), AppDir()), card.measuring))
        return 0;
    return QFileInfo(pdf).size();
}

void BM_MergeThousandRowsIntoPdf(benchmark::State& state) {
    // One core, the first the process was given (taskset -c N names it): the process and every
    // thread it makes from here on.
    cpu_set_t given;
    CPU_ZERO(&given);
    int first = 0;
    if (sched_getaffinity(0, sizeof given, &given) == 0)
        while (first < CPU_SETSIZE - 1 && !CPU_ISSET(first, &given)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    sched_setaffinity(0, sizeof one, &one);

    MergeCard card(static_cast<int>(state.range(0)));
    const int sheet = static_cast<int>(state.range(1));
    const bool pageByPage = state.range(2) != 0;
    const MergeData data = people(1000);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("merged.pdf"));
    qint64 size = 0;
    for (auto _ : state) {
        size = printMerge(card, data, 1000, pdf, sheet, pageByPage);
        if (size == 0) state.SkipWithError("the PDF was not written");
    }
    // What a page adds: the PDF of 100 pages against the PDF of 10.
    const qint64 tenPages =
        printMerge(card, data, 100, dir.filePath(QStringLiteral("ten.pdf")), sheet, pageByPage);
    // Read with its objects out of their object streams, so that fonts and images can be
    // counted.
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    QProcess::execute(QStringLiteral("qpdf"),
                      {QStringLiteral("--object-streams=disable"),
                       QStringLiteral("--stream-data=preserve"), pdf, plain});
    QFile file(plain);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    state.counters["pages"] =
        MergePageCount({MergeRun::PerPerson::Cell, 0, 999}, SheetLayoutOf(sheet));
    state.counters["pdf_KB"] = static_cast<double>(size) / 1024;
    state.counters["KB_per_added_page"] = static_cast<double>(size - tenPages) / 1024 / 90;
    state.counters["embedded_font_files"] = static_cast<double>(bytes.count("/FontFile"));
    state.counters["embedded_images"] = static_cast<double>(bytes.count("/Subtype /Image"));
}
// First argument 0: the card without a QR code; 1: with a 15 mm code of a web address
// (version 3); 2: with a 22 mm code of the person's vCard (about 230 bytes, version 10, 57 x 57
// modules). Second argument: the sheet type, 2 (no frames) or 3 (a dashed frame round every
// cell). Third: 0 composed, each static part of the card drawn once; 1 drawn cell by cell on
// Qt's PDF writer, the peer.
BENCHMARK(BM_MergeThousandRowsIntoPdf)
    ->ArgsProduct({{0, 1, 2}, {2, 3}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The floor: a bare Qt program writing an empty A4 page through QPdfWriter, start to exit.
void BM_PdfWriterFloorProcess(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral(PDF_WRITER_FLOOR), {dir.filePath(QStringLiteral("floor.pdf"))});
        if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit ||
            p.exitCode() != 0) {
            state.SkipWithError("the floor program failed");
            return;
        }
    }
}
BENCHMARK(BM_PdfWriterFloorProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
