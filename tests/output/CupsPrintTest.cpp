// A sheet printed through the system's default printer, read back from the cups-pdf queue that
// scripts/start-cups.sh sets up (CI runs it before the tests).
#include "document/CardDocument.h"
#include "document/CharLayout.h"
#include "document/SampleCard.h"
#include "drawing/QtSurface.h"
#include "output/SheetLayout.h"
#include "output/SheetPrinting.h"
#include "pictures/PictureFinder.h"
#include "printing/CupsJob.h"
#include "printing/CupsPrinter.h"
#include "printing/QtPrinter.h"
#include "support/PdfPages.h"
#include "support/ScriptedPrompter.h"
#include "system/AppPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

// Where cups-pdf writes the jobs of the user running the test.
QString cupsPdfOutputFolder() {
    QString out = QStringLiteral("${HOME}/PDF");
    QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
    if (conf.open(QIODevice::ReadOnly)) {
        const QStringList lines = QString::fromUtf8(conf.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            const QString t = line.trimmed();
            if (t.startsWith(QLatin1String("Out ")) || t.startsWith(QLatin1String("Out\t")))
                out = t.mid(4).trimmed();
        }
    }
    out.replace(QLatin1String("${HOME}"), QDir::homePath());
    out.replace(QLatin1String("${USER}"), qEnvironmentVariable("USER", QStringLiteral("root")));
    return out;
}

QString deviceOf(const QString& printer) {
    QProcess p;
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-v"), printer});
    p.waitForFinished(10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The cups-pdf queue that is the default printer, or nothing (the test then skips, and fails in
// CI, which sets the queue up).
std::optional<QString> cupsPdfQueue(std::string& why) {
    const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        why = ci ? "no default printer in CI: .ci/run must start CUPS (scripts/start-cups.sh)"
                 : "no default printer: CUPS is not running or has no default queue "
                   "(bash scripts/start-cups.sh sets up a cups-pdf queue as root)";
        return std::nullopt;
    }
    if (!deviceOf(info.printerName()).contains(QLatin1String("cups-pdf:"))) {
        why = ci ? "the default printer in CI is not the cups-pdf queue"
                 : "the default printer " + info.printerName().toStdString() +
                       " is not a cups-pdf queue, so its page cannot be read back";
        return std::nullopt;
    }
    return info.printerName();
}

#define REQUIRE_CUPS_PDF_QUEUE(queue)                                           \
    std::string why;                                                            \
    const std::optional<QString> queue = cupsPdfQueue(why);                     \
    if (!queue) {                                                               \
        if (qEnvironmentVariable("CI") == QLatin1String("true")) FAIL() << why; \
        GTEST_SKIP() << why;                                                    \
    }

QString uniqueTitle() {
    return QStringLiteral("tavrin_cups_test_%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentMSecsSinceEpoch());
}

// The file cups-pdf writes for the job titled `title`, once it is whole; empty after 90 s.
QString waitForCupsPdf(const QString& title) {
    const QString folder = cupsPdfOutputFolder();
    QElapsedTimer waited;
    waited.start();
    qint64 lastSize = -1;
    while (waited.elapsed() < 90000) {
        const QFileInfoList found =
            QDir(folder).entryInfoList({QStringLiteral("*%1*.pdf").arg(title)}, QDir::Files);
        if (!found.isEmpty()) {
            if (found.first().size() > 0 && found.first().size() == lastSize)
                return found.first().filePath();
            lastSize = found.first().size();
        }
        QThread::msleep(250);
    }
    return {};
}

TEST(CupsPrint, ASheetThroughTheDefaultPrinterComesOutAsOnePageWithItsMarks) {
    const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        if (ci)
            FAIL() << "no default printer in CI: .ci/run must start CUPS (scripts/start-cups.sh)";
        GTEST_SKIP() << "no default printer: CUPS is not running or has no default queue "
                        "(bash scripts/start-cups.sh sets up a cups-pdf queue as root)";
    }
    if (!deviceOf(info.printerName()).contains(QLatin1String("cups-pdf:"))) {
        if (ci) FAIL() << "the default printer in CI is not the cups-pdf queue";
        GTEST_SKIP() << "the default printer " << info.printerName().toStdString()
                     << " is not a cups-pdf queue, so its page cannot be read back";
    }
    const QString folder = cupsPdfOutputFolder();

    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    doc.ResetAllItems();
    BuildSampleCard(doc, *layout, AppDir(), measuring, prompter);

    const QString title = QStringLiteral("tavrin_cups_test_%1_%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QDateTime::currentMSecsSinceEpoch());
    QtPrinter printer(QtPrinter::Destination::DefaultPrinter);
    printer.setDocumentName(title);
    const SheetLayout sheet = SheetLayoutOf(4);
    ASSERT_TRUE(PrintCardSheet(doc, *layout, sheet, {}, printer, prompter, PictureFinder()))
        << prompter.texts().join(QLatin1Char('\n')).toStdString();
    const QPointF origin = printer.printableArea().topLeft();  // mm from the paper's edge

    // cups-pdf names the file after the job's title.
    QString pdf;
    QElapsedTimer waited;
    waited.start();
    qint64 lastSize = -1;
    while (waited.elapsed() < 90000) {
        const QFileInfoList found =
            QDir(folder).entryInfoList({QStringLiteral("*%1*.pdf").arg(title)}, QDir::Files);
        if (!found.isEmpty()) {
            if (found.first().size() > 0 && found.first().size() == lastSize) {
                pdf = found.first().filePath();
                break;
            }
            lastSize = found.first().size();
        }
        QThread::msleep(250);
    }
    ASSERT_FALSE(pdf.isEmpty()) << "no page came out in " << folder.toStdString() << " within 90 s";

    const PdfPages pages = PdfPages::read(pdf);
    EXPECT_EQ(pages.pages, 1);
    EXPECT_NEAR(pages.firstPageSize.width(), 210, 0.5);
    EXPECT_NEAR(pages.firstPageSize.height(), 297, 0.5);

    QTemporaryDir dir;
    constexpr int dpi = 100;
    const QImage page = RenderPdfPage(pdf, dpi, dir.filePath(QStringLiteral("page")));
    ASSERT_FALSE(page.isNull());
    for (int row = 0; row < sheet.Rows; ++row) {
        for (int col = 0; col < sheet.Columns; ++col) {
            // The printer's origin is its printable area's corner, not the paper's.
            const double x = origin.x() + CellOriginX(sheet, col, {});
            const double y = origin.y() + CellOriginY(sheet, row, {});
            const double w = sheet.CellWidth, h = sheet.CellHeight;
            const double marks[8][2] = {
                {x - 1.5, y},         {x, y - 1.5},         {x + w + 1.5, y}, {x + w, y - 1.5},
                {x + w + 1.5, y + h}, {x + w, y + h + 1.5}, {x - 1.5, y + h}, {x, y + h + 1.5}};
            for (const auto& m : marks)
                EXPECT_TRUE(InkNear(page, m[0], m[1], dpi, 1))
                    << "cell " << row << "," << col << " mark at " << m[0] << "," << m[1];
            EXPECT_FALSE(InkNear(page, x + 5, y + 5, dpi, 2, true));
        }
    }
    QFile::remove(pdf);
}

}  // namespace

namespace {

// The attributes the scheduler keeps for job `jobId`, by name, each as IPP's text of it.
std::map<std::string, std::string> jobAttributes(int jobId) {
    std::map<std::string, std::string> out;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        if (!ippGetName(a) || ippGetGroupTag(a) != IPP_TAG_JOB) continue;
        char value[2048];
        ippAttributeString(a, value, sizeof value);
        out[ippGetName(a)] = value;
    }
    ippDelete(response);
    return out;
}

// The sample card on sheet 4, as a PDF file whose page starts `margin` mm in from the paper.
void writeSampleSheet(const QString& pdf, const QMarginsF& margin = {}) {
    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    doc.ResetAllItems();
    BuildSampleCard(doc, *layout, AppDir(), measuring, prompter);
    QtPrinter printer(QtPrinter::Destination::PdfFile, pdf);
    printer.setPdfMargins(margin);
    ASSERT_TRUE(
        PrintCardSheet(doc, *layout, SheetLayoutOf(4), {}, printer, prompter, PictureFinder()))
        << prompter.texts().join(QLatin1Char('\n')).toStdString();
}

// The share of `page`'s dark pixels with not even a trace of ink within `radius` px on `other`:
// 0 for the same picture drawn by another renderer (whose strokes may come out thinner or
// lighter), more for a mark, line or character missing or moved.
double inkMissingFrom(const QImage& page, const QImage& other, int radius = 1) {
    if (page.size() != other.size()) return 1;
    const QImage a = page.convertToFormat(QImage::Format_Grayscale8);
    const QImage b = other.convertToFormat(QImage::Format_Grayscale8);
    constexpr int kDark = 96, kTrace = 224;
    qint64 inked = 0, missing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.constScanLine(y)[x] >= kDark) continue;
            ++inked;
            bool found = false;
            for (int dy = -radius; dy <= radius && !found; ++dy)
                for (int dx = -radius; dx <= radius && !found; ++dx) {
                    const int u = x + dx, v = y + dy;
                    found = u >= 0 && v >= 0 && u < b.width() && v < b.height() &&
                            b.constScanLine(v)[u] < kTrace;
                }
            if (!found) ++missing;
        }
    }
    return inked ? double(missing) / double(inked) : 1;
}

TEST(CupsJob, TheQueueGetsTheDocumentAsItWasSentWithTheChosenOptions) {
    // (A grey print: the picture the printer makes is compared in the colour print below.)
    REQUIRE_CUPS_PDF_QUEUE(queue);
    QTemporaryDir dir;
    const QString sent = dir.filePath(QStringLiteral("sent.pdf"));
    writeSampleSheet(sent);

    const QString title = uniqueTitle();
    CupsJob::Options options;
    options.title = title;
    options.copies = 2;
    options.paperMm = QSizeF(210, 297);
    options.sides = CupsJob::Sides::TwoSidedShortEdge;
    options.grayscale = true;
    options.extra = {{"job-priority", "70"}};
    CupsJob job(*queue);
    ASSERT_TRUE(job.send(sent, options)) << job.errorText().toStdString();
    EXPECT_EQ(job.queueName(), *queue);
    ASSERT_GT(job.jobId(), 0);

    const QString came = waitForCupsPdf(title);
    ASSERT_FALSE(came.isEmpty()) << "no page came out in " << cupsPdfOutputFolder().toStdString();

    std::map<std::string, std::string> attributes = jobAttributes(job.jobId());
    const std::pair<std::string, std::string> expected[] = {
        {"job-name", title.toStdString()},
        {"document-format-supplied", "application/pdf"},
        {"copies", "2"},
        {"sides", "two-sided-short-edge"},
        {"print-color-mode", "monochrome"},
        {"job-priority", "70"},
    };
    for (const auto& [name, value] : expected) {
        const auto found = attributes.find(name);
        ASSERT_NE(found, attributes.end()) << name;
        EXPECT_EQ(found->second, value) << name;
    }
    EXPECT_EQ(attributes["media"], "iso_a4_210x297mm");

    // The scheduler holds the very bytes that were sent (it keeps finished jobs' documents).
    QFile spooled(QStringLiteral("/var/spool/cups/d%1-001").arg(job.jobId(), 5, 10, QChar(u'0')));
    if (spooled.open(QIODevice::ReadOnly)) {
        QFile original(sent);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        EXPECT_TRUE(spooled.readAll() == original.readAll()) << "the queue holds another file";
    } else if (qEnvironmentVariable("CI") == QLatin1String("true")) {
        ADD_FAILURE() << "the job's document is not kept: scripts/start-cups.sh sets the "
                         "scheduler to keep it; the test must run as root to read it";
    }

    // What the printer made of it: the same pages on the same paper.
    const PdfPages before = PdfPages::read(sent);
    const PdfPages after = PdfPages::read(came);
    EXPECT_EQ(after.pages, before.pages);
    EXPECT_NEAR(after.firstPageSize.width(), before.firstPageSize.width(), 0.5);
    EXPECT_NEAR(after.firstPageSize.height(), before.firstPageSize.height(), 0.5);
    QFile::remove(came);
}

}  // namespace

namespace {

TEST(CupsPrinter, APrintComesOutAsThePdfFileOfTheSamePrintAndLeavesNoFileBehind) {
    REQUIRE_CUPS_PDF_QUEUE(queue);
    QTemporaryDir dir;
    QTemporaryDir temporaries;
    const QByteArray tmpBefore = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporaries.path().toLocal8Bit());

    CardDocument doc;
    auto layout = std::make_unique<CharLayout>();
    QtSurface measuring;
    ScriptedPrompter prompter;
    doc.ResetAllItems();
    BuildSampleCard(doc, *layout, AppDir(), measuring, prompter);
    const SheetLayout sheet = SheetLayoutOf(4);

    const QString title = uniqueTitle();
    CupsPrinter printer(*queue);
    printer.setDocumentName(title);
    const bool printed =
        PrintCardSheet(doc, *layout, sheet, {}, printer, prompter, PictureFinder());
    qputenv("TMPDIR", tmpBefore);
    ASSERT_TRUE(printed) << prompter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(printer.printerName(), *queue);
    EXPECT_TRUE(
        QDir(temporaries.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        << "the print left its temporary files";

    std::map<std::string, std::string> attributes = jobAttributes(printer.jobId());
    EXPECT_EQ(attributes["job-name"], title.toStdString());
    EXPECT_EQ(attributes["document-format-supplied"], "application/pdf");

    // The queue got the composed document: the paper's exact size, the card drawn once and
    // placed in every cell.
    QFile spooled(
        QStringLiteral("/var/spool/cups/d%1-001").arg(printer.jobId(), 5, 10, QChar(u'0')));
    if (spooled.open(QIODevice::ReadOnly)) {
        const QString copy = dir.filePath(QStringLiteral("spooled.pdf"));
        QFile out(copy);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(spooled.readAll());
        out.close();
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), copy});
        ASSERT_TRUE(info.waitForFinished(30000));
        const QString boxes = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(boxes.contains(QRegularExpression(
            QStringLiteral("MediaBox:\\s+0\\.00\\s+0\\.00\\s+595\\.28\\s+841\\.89"))))
            << boxes.toStdString();
        QProcess qdf;
        qdf.start(QStringLiteral("qpdf"),
                  {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), copy,
                   QStringLiteral("-")});
        ASSERT_TRUE(qdf.waitForFinished(30000));
        const QByteArray plain = qdf.readAllStandardOutput();
        // The page's drawings (forms named /D0, /D1, ...): one placement a cell, and one of the
        // marks when the sheet has them.
        const qsizetype placements =
            QString::fromLatin1(plain).count(QRegularExpression(QStringLiteral("/D\\d+ Do\\b")));
        EXPECT_EQ(placements, sheet.Columns * sheet.Rows + (HasCellDecorations(sheet) ? 1 : 0));
    } else if (qEnvironmentVariable("CI") == QLatin1String("true")) {
        ADD_FAILURE() << "the job's document is not kept: the test must run as root to read it";
    }

    // The same print into a PDF file, its page starting at the printer's printable area.
    const QRectF area = printer.printableArea();
    const QString reference = dir.filePath(QStringLiteral("reference.pdf"));
    {
        QtPrinter pdf(QtPrinter::Destination::PdfFile, reference);
        pdf.setPdfMargins(
            QMarginsF(area.left(), area.top(), 210 - area.right(), 297 - area.bottom()));
        ASSERT_TRUE(PrintCardSheet(doc, *layout, sheet, {}, pdf, prompter, PictureFinder()));
    }

    const QString came = waitForCupsPdf(title);
    ASSERT_FALSE(came.isEmpty()) << "no page came out in " << cupsPdfOutputFolder().toStdString();
    EXPECT_EQ(PdfPages::read(came).pages, 1);
    constexpr int dpi = 100;
    const QImage expected =
        RenderPdfPage(reference, dpi, dir.filePath(QStringLiteral("reference")));
    const QImage cameOut = RenderPdfPage(came, dpi, dir.filePath(QStringLiteral("came")));
    ASSERT_FALSE(expected.isNull());
    EXPECT_LT(inkMissingFrom(expected, cameOut), 0.002);
    EXPECT_LT(inkMissingFrom(cameOut, expected), 0.002);
    // The corner marks stand where the printer's origin puts them.
    const double x = area.left() + CellOriginX(sheet, 0, {});
    const double y = area.top() + CellOriginY(sheet, 0, {});
    EXPECT_TRUE(InkNear(cameOut, x - 1.5, y, dpi, 1));
    EXPECT_TRUE(InkNear(cameOut, x, y - 1.5, dpi, 1));
    QFile::remove(came);
}

}  // namespace

namespace {

// Each failure is told, with the scheduler's reason where it gave one, and is no success.
TEST(CupsJob, AQueueThatIsMissingUnreachableOrRefusingSaysWhyAndPrintsNothing) {
    REQUIRE_CUPS_PDF_QUEUE(queue);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    writeSampleSheet(pdf);

    struct Case {
        const char* what;
        QString queue;
        QString file;
        int copies;
        const char* server;  // nullptr: the system's scheduler
        QString message;     // the start of errorText()
    };
    const Case cases[] = {
        {"no such queue", QStringLiteral("tavrin-no-such-queue"), pdf, 1, nullptr,
         QStringLiteral("プリンター「tavrin-no-such-queue」が見つかりません。")},
        {"scheduler down", *queue, pdf, 1, "/nonexistent/tavrin-cups.sock",
         QStringLiteral("印刷システムに接続できません（")},
        // The scheduler takes no more copies than it is set up for (9999 by default).
        {"job refused", *queue, pdf, 100000, nullptr,
         QStringLiteral("プリンター「%1」が印刷を受け付けませんでした（").arg(*queue)},
        {"no document", *queue, dir.filePath(QStringLiteral("gone.pdf")), 1, nullptr,
         QStringLiteral("印刷するPDFファイルを読めません（")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.server) cupsSetServer(c.server);
        CupsJob job(c.queue);
        CupsJob::Options options;
        options.title = uniqueTitle();
        options.copies = c.copies;
        const bool sent = job.send(c.file, options);
        if (c.server) cupsSetServer(nullptr);
        EXPECT_FALSE(sent);
        EXPECT_TRUE(job.errorText().startsWith(c.message)) << job.errorText().toStdString();
        EXPECT_EQ(job.jobId(), 0);
    }

    // The printer for a missing queue stops before drawing a page.
    CupsPrinter missing(QStringLiteral("tavrin-no-such-queue"));
    EXPECT_FALSE(missing.beginDocument());
    EXPECT_EQ(missing.errorText(),
              QStringLiteral("プリンター「tavrin-no-such-queue」が見つかりません。"));
}

}  // namespace

namespace {

// The options the user keeps for the queue (lpoptions) go with the job; a choice of this print
// is put over them.
TEST(CupsJob, TheQueuesKeptOptionsGoWithTheJobUnderThoseChosenForIt) {
    REQUIRE_CUPS_PDF_QUEUE(queue);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    writeSampleSheet(pdf);
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".cups")));
    QFile kept(home.filePath(QStringLiteral(".cups/lpoptions")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write(("Dest " + queue->toUtf8() + " job-priority=77 sides=two-sided-long-edge\n"));
    kept.close();

    const QString title = uniqueTitle();
    CupsJob job(*queue);
    CupsJob::Options options;
    options.title = title;
    options.sides = CupsJob::Sides::OneSided;
    bool sent = false;
    // libcups reads the user's options file in each thread's first call, from $HOME.
    const QByteArray homeBefore = qgetenv("HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    std::thread([&] { sent = job.send(pdf, options); }).join();
    qputenv("HOME", homeBefore);
    ASSERT_TRUE(sent) << job.errorText().toStdString();

    std::map<std::string, std::string> attributes = jobAttributes(job.jobId());
    EXPECT_EQ(attributes["job-priority"], "77");
    EXPECT_EQ(attributes["sides"], "one-sided");
    const QString came = waitForCupsPdf(title);
    if (!came.isEmpty()) QFile::remove(came);
}

}  // namespace

namespace {

// The paper goes by its standard name, which the queue maps to its own; a size without one as
// a custom size.
TEST(CupsJob, ThePaperArrivesAsTheJobsMedia) {
    REQUIRE_CUPS_PDF_QUEUE(queue);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
    writeSampleSheet(pdf);
    const struct {
        QSizeF paperMm;
        std::string media;  // the job's "media"
    } cases[] = {
        {{148, 210}, "iso_a5_148x210mm"},
        {{216, 279}, "na_letter_8.5x11in"},    // letter in whole millimetres
        {{100, 148}, "jpn_hagaki_100x148mm"},  // a size the queue does not list
        {{91, 55}, "custom_91x55mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        const QString title = uniqueTitle();
        CupsJob job(*queue);
        CupsJob::Options options;
        options.title = title;
        options.paperMm = c.paperMm;
        ASSERT_TRUE(job.send(pdf, options)) << job.errorText().toStdString();
        const std::string media = jobAttributes(job.jobId())["media"];
        EXPECT_TRUE(media == c.media || media.starts_with(c.media + "_")) << media;
        const QString came = waitForCupsPdf(title);
        if (!came.isEmpty()) QFile::remove(came);
    }
}

}  // namespace

namespace {

TEST(CupsPrinter, EveryPageOfTheDocumentGoesInOneJob) {
    REQUIRE_CUPS_PDF_QUEUE(queue);
    const QString title = uniqueTitle();
    CupsPrinter printer(*queue);
    printer.setDocumentName(title);
    ASSERT_TRUE(printer.beginDocument()) << printer.errorText().toStdString();
    for (int page = 1; page <= 3; ++page) {
        if (page > 1) {
            ASSERT_TRUE(printer.newPage()) << printer.errorText().toStdString();
        }
        printer.page().drawRect(20, 20 * page, 60, 20 * page + 10, 0);
    }
    ASSERT_TRUE(printer.endDocument()) << printer.errorText().toStdString();

    const QString came = waitForCupsPdf(title);
    ASSERT_FALSE(came.isEmpty()) << "no page came out in " << cupsPdfOutputFolder().toStdString();
    EXPECT_EQ(PdfPages::read(came).pages, 3);
    // Each page holds its own box, two centimetres lower than the one before.
    QTemporaryDir dir;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QImage image =
            RenderPdfPage(came, 50, dir.filePath(QStringLiteral("p%1").arg(page)), page);
        ASSERT_FALSE(image.isNull());
        const QPointF o = printer.printableArea().topLeft();
        for (int other = 1; other <= 3; ++other)
            EXPECT_EQ(InkNear(image, o.x() + 20, o.y() + 20 * other, 50, 1), other == page)
                << "the box of page " << other;
    }
    QFile::remove(came);
}

}  // namespace

// The queue is asked what it prints: it always prints one side, and prints both exactly when
// its options offer duplex; a queue that is not there prints neither.
TEST(CupsPrinter, AQueueSaysWhetherItPrintsBothSides) {
    REQUIRE_CUPS_PDF_QUEUE(queue);
    QProcess options;
    options.start(QStringLiteral("lpoptions"),
                  {QStringLiteral("-p"), *queue, QStringLiteral("-l")});
    ASSERT_TRUE(options.waitForFinished(10000));
    const bool duplex = QString::fromUtf8(options.readAllStandardOutput())
                            .contains(QRegularExpression(QStringLiteral("^Duplex"),
                                                         QRegularExpression::MultilineOption));
    EXPECT_TRUE(CupsQueuePrintsSides(*queue, CUPS_SIDES_ONE_SIDED));
    EXPECT_EQ(CupsQueuePrintsSides(*queue, CUPS_SIDES_TWO_SIDED_PORTRAIT), duplex);
    EXPECT_EQ(CupsPrinter(*queue).printBothSides(false), duplex);
    EXPECT_FALSE(
        CupsQueuePrintsSides(QStringLiteral("tavrin-no-such-queue"), CUPS_SIDES_ONE_SIDED));
}
