/*
 * Hands a finished PDF to a CUPS queue through the function table that CupsLibrary() loads. send()
 * finds the queue, connects to it, reads its capabilities, gathers the options, creates the job
 * and streams the file as its one document; each step needs the handles got before it. A failure
 * leaves its message in m_error, and once the job exists it is cancelled as well. The deleters and
 * JobOptions release what libcups handed out on each way out.
 */
#include "printing/CupsJob.h"

#include "printing/CupsLibrary.h"

#include <QFile>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The scheduler's own words for its last failure, or `fallback` when it has none.
QString lastError(const CupsFunctions& cups, const char* fallback) {
    const char* said = cups.cupsLastErrorString();
    return QString::fromUtf8(said && *said ? said : fallback);
}

// The count is 1 because cupsGetNamedDest hands out a single destination. A unique_ptr calls its
// deleter only for a non-null pointer, so a failed lookup frees nothing.
struct DestFree {
    const CupsFunctions* cups;
    void operator()(cups_dest_t* dest) const { cups->cupsFreeDests(1, dest); }
};
struct InfoFree {
    const CupsFunctions* cups;
    void operator()(cups_dinfo_t* info) const { cups->cupsFreeDestInfo(info); }
};
struct HttpClose {
    const CupsFunctions* cups;
    void operator()(http_t* http) const { cups->httpClose(http); }
};

// The options of one job, freed with it.
class JobOptions {
public:
    explicit JobOptions(const CupsFunctions& cups) : m_cups(cups) {}
    ~JobOptions() { m_cups.cupsFreeOptions(m_count, m_options); }
    void set(const char* name, const char* value) {
        // cupsAddOption may move the array, hence the address of m_options, and returns the new
        // count. A name already present gets the new value instead of a second entry, so later
        // calls override earlier ones.
        m_count = m_cups.cupsAddOption(name, value, m_count, &m_options);
    }
    int count() const { return m_count; }
    cups_option_t* options() const { return m_options; }

private:
    const CupsFunctions& m_cups;
    int m_count = 0;
    cups_option_t* m_options = nullptr;
};

// Null for QueueDefault: send() then adds no sides option and the queue's own setting stays.
const char* sidesKeyword(CupsJob::Sides sides) {
    switch (sides) {
        case CupsJob::Sides::OneSided:
            return CUPS_SIDES_ONE_SIDED;
        case CupsJob::Sides::TwoSidedLongEdge:
            return CUPS_SIDES_TWO_SIDED_PORTRAIT;
        case CupsJob::Sides::TwoSidedShortEdge:
            return CUPS_SIDES_TWO_SIDED_LANDSCAPE;
        case CupsJob::Sides::QueueDefault:
            break;
    }
    return nullptr;
}

}  // namespace

CupsJob::CupsJob(const QString& queue) : m_queue(queue) {}

// libcups counts in hundredths of a millimetre, so 210 x 297 mm is asked for as 21000 x 29700.
// Rounding matters because a product such as 215.9 * 100 may fall just below the whole number. The
// result is empty without libcups or a match, and send() then leaves the media to the queue.
QByteArray CupsJob::mediaName(const QSizeF& paperMm) {
    const int width = static_cast<int>(std::lround(paperMm.width() * 100));
    const int length = static_cast<int>(std::lround(paperMm.height() * 100));
    const CupsFunctions* cups = CupsLibrary().get();
    const pwg_media_t* media = cups ? cups->pwgMediaForSize(width, length) : nullptr;
    return media && media->pwg ? QByteArray(media->pwg) : QByteArray();
}

bool CupsJob::send(const QString& pdfPath, const Options& options) {
    m_error.clear();
    m_jobId = 0;
    const QString shownQueue = m_queue;
    const CupsFunctions* cups = CupsLibrary().get();
    if (!cups) {
        m_error = CupsLibraryMessage();
        return false;
    }

    // Opened before the scheduler is contacted, so an unreadable file never leaves a job behind.
    QFile pdf(pdfPath);
    if (!pdf.open(QIODevice::ReadOnly)) {
        m_error =
            QStringLiteral("印刷するPDFファイルを読めません（") + pdfPath + QStringLiteral("）。");
        return false;
    }

    // Kept in a local because constData() points into it during the lookup; a null name asks for
    // the default queue.
    const QByteArray queue = m_queue.toUtf8();
    std::unique_ptr<cups_dest_t, DestFree> dest(
        cups->cupsGetNamedDest(CUPS_HTTP_DEFAULT, m_queue.isEmpty() ? nullptr : queue.constData(),
                               nullptr),
        DestFree{cups});
    if (!dest) {
        // libcups says "no such printer" also when the scheduler is not there: ask it.
        const std::unique_ptr<http_t, HttpClose> probe(
            cups->httpConnect2(cups->cupsServer(), cups->ippPort(), nullptr, AF_UNSPEC,
                               cups->cupsEncryption(), 1, 5000, nullptr),
            HttpClose{cups});
        if (!probe)
            m_error = QStringLiteral("印刷システムに接続できません（") +
                      QString::fromUtf8(cups->cupsServer()) + QStringLiteral(": ") +
                      QString::fromLocal8Bit(std::strerror(errno)) + QStringLiteral("）。");
        else if (m_queue.isEmpty())
            m_error =
                QStringLiteral("プリンターがありません（既定のプリンターが設定されていません）。");
        else
            m_error = QStringLiteral("プリンター「") + shownQueue +
                      QStringLiteral("」が見つかりません。");
        return false;
    }
    m_queueName = QString::fromUtf8(dest->name);
    const QString refused = QStringLiteral("プリンター「") + m_queueName +
                            QStringLiteral("」が印刷を受け付けませんでした（");

    // cupsConnectDest needs room for a resource path, though nothing below reads it. The timeout
    // of 30000 is in milliseconds.
    char resource[1024] = {};
    std::unique_ptr<http_t, HttpClose> http(
        cups->cupsConnectDest(dest.get(), CUPS_DEST_FLAGS_NONE, 30000, nullptr, resource,
                              sizeof resource, nullptr, nullptr),
        HttpClose{cups});
    if (!http) {
        m_error = QStringLiteral("印刷システムに接続できません（") +
                  lastError(*cups, "cannot connect") + QStringLiteral("）。");
        return false;
    }
    std::unique_ptr<cups_dinfo_t, InfoFree> info(cups->cupsCopyDestInfo(http.get(), dest.get()),
                                                 InfoFree{cups});
    if (!info) {
        m_error = refused + lastError(*cups, "no printer attributes") + QStringLiteral("）。");
        return false;
    }

    // The queue's defaults (lpoptions) first, the choices of this print over them.
    JobOptions jobOptions(*cups);
    // With a queue default of two-sided printing and Sides::OneSided chosen, the list ends up with
    // one sides entry, the one-sided one. Turning the order round would let the queue's defaults
    // win.
    for (int i = 0; i < dest->num_options; ++i)
        jobOptions.set(dest->options[i].name, dest->options[i].value);
    // One copy adds no option, so a copies value among the queue's defaults stays in force.
    if (options.copies > 1)
        jobOptions.set(CUPS_COPIES, QByteArray::number(options.copies).constData());
    // The standard name of the size, which the scheduler maps to the queue's own paper (a
    // printer's list may also hold a borderless or custom size that merely comes close).
    if (!options.paperMm.isEmpty())
        if (const QByteArray media = mediaName(options.paperMm); !media.isEmpty())
            jobOptions.set(CUPS_MEDIA, media.constData());
    if (const char* sides = sidesKeyword(options.sides)) jobOptions.set(CUPS_SIDES, sides);
    if (options.grayscale) jobOptions.set(CUPS_PRINT_COLOR_MODE, CUPS_PRINT_COLOR_MODE_MONOCHROME);
    for (const auto& [name, value] : options.extra)
        jobOptions.set(name.constData(), value.constData());

    const QByteArray title = options.title.toUtf8();
    int jobId = 0;
    // IPP status codes up to OK_CONFLICTING (0 to 2) are successes, some with attributes ignored
    // or replaced; anything above is an error. A job number must have come back too, as the calls
    // below need it.
    if (cups->cupsCreateDestJob(http.get(), dest.get(), info.get(), &jobId, title.constData(),
                                jobOptions.count(),
                                jobOptions.options()) > IPP_STATUS_OK_CONFLICTING ||
        jobId <= 0) {
        m_error = refused + lastError(*cups, "the job was refused") + QStringLiteral("）。");
        return false;
    }
    // Kept even when the document fails below, so jobId() can name a cancelled job after send()
    // returned false.
    m_jobId = jobId;

    // The error text is read before the cancel request, which may replace the scheduler's last
    // error with its own outcome.
    const auto cancel = [&](const char* fallback) {
        m_error = refused + lastError(*cups, fallback) + QStringLiteral("）。");
        cups->cupsCancelDestJob(http.get(), dest.get(), jobId);
        return false;
    };
    if (cups->cupsStartDestDocument(http.get(), dest.get(), info.get(), jobId, title.constData(),
                                    CUPS_FORMAT_PDF, 0, nullptr, 1) != HTTP_STATUS_CONTINUE)
        return cancel("the document was refused");
    // The file goes in pieces of at most 64 KB: 150000 bytes are sent as 65536, 65536 and 18928,
    // and the read of 0 after them ends the loop.
    char buffer[65536];
    for (;;) {
        const qint64 read = pdf.read(buffer, sizeof buffer);
        if (read < 0) {
            // The scheduler must not print half a document: end the request, then cancel.
            cups->cupsFinishDestDocument(http.get(), dest.get(), info.get());
            // The cancel helper is not used here, since the failure is the file's and the
            // scheduler has no words for it.
            cups->cupsCancelDestJob(http.get(), dest.get(), jobId);
            m_error = QStringLiteral("印刷するPDFファイルを読めません（") + pdfPath +
                      QStringLiteral("）。");
            return false;
        }
        if (read == 0) break;
        if (cups->cupsWriteRequestData(http.get(), buffer, static_cast<size_t>(read)) !=
            HTTP_STATUS_CONTINUE) {
            // The open request must end before the same connection can carry the cancel request.
            cups->cupsFinishDestDocument(http.get(), dest.get(), info.get());
            return cancel("the document could not be sent");
        }
    }
    // The scheduler's verdict on the document arrives only with this call; successful writes alone
    // do not mean it was taken.
    if (cups->cupsFinishDestDocument(http.get(), dest.get(), info.get()) >
        IPP_STATUS_OK_CONFLICTING)
        return cancel("the document was refused");
    return true;
}
