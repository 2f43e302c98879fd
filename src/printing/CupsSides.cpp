// Whether a queue prints both sides of a sheet, from its sides-supported attribute.
#include "printing/CupsPrinter.h"

#include "printing/CupsLibrary.h"

#include <memory>

namespace {

// cupsGetDests2 hands out one array for all queues, so freeing it takes the count as well.
struct DestsFree {
    const CupsFunctions* cups;
    int count = 0;
    void operator()(cups_dest_t* dests) const { cups->cupsFreeDests(count, dests); }
};
struct InfoRelease {
    const CupsFunctions* cups;
    void operator()(cups_dinfo_t* info) const { cups->cupsFreeDestInfo(info); }
};
struct HttpRelease {
    const CupsFunctions* cups;
    void operator()(http_t* http) const { cups->httpClose(http); }
};

}  // namespace

bool CupsQueuePrintsSides(const QString& queue, const char* sides) {
    // Without libcups no queue prints anything; the job itself then says why.
    const CupsFunctions* cups = CupsLibrary().get();
    if (!cups) return false;
    cups_dest_t* all = nullptr;
    const int count = cups->cupsGetDests2(CUPS_HTTP_DEFAULT, &all);
    // Owns the whole array. The dest found below is only a pointer into it, so it must not be
    // freed by itself and is valid only as long as this owner.
    std::unique_ptr<cups_dest_t, DestsFree> dests(all, DestsFree{cups, count});
    const QByteArray name = queue.toUtf8();
    // A null name picks the default queue out of the list.
    cups_dest_t* dest =
        cups->cupsGetDest(queue.isEmpty() ? nullptr : name.constData(), nullptr, count, all);
    if (!dest) return false;
    char resource[1024] = {};
    std::unique_ptr<http_t, HttpRelease> http(
        cups->cupsConnectDest(dest, CUPS_DEST_FLAGS_NONE, 30000, nullptr, resource, sizeof resource,
                              nullptr, nullptr),
        HttpRelease{cups});
    if (!http) return false;
    std::unique_ptr<cups_dinfo_t, InfoRelease> info(cups->cupsCopyDestInfo(http.get(), dest),
                                                    InfoRelease{cups});
    if (!info) return false;
    return cups->cupsCheckDestSupported(http.get(), dest, info.get(), CUPS_SIDES, sides) != 0;
}

// The short edge goes with the landscape keyword, the long edge with the portrait one. When the
// queue says no, the choice becomes OneSided and not QueueDefault, so that a queue set to
// two-sided by default still prints single sides, in keeping with the false returned. Call it
// before the document is sent, as send() reads the choice then.
bool CupsPrinter::printBothSides(bool shortEdge) {
    const char* sides = shortEdge ? CUPS_SIDES_TWO_SIDED_LANDSCAPE : CUPS_SIDES_TWO_SIDED_PORTRAIT;
    if (!CupsQueuePrintsSides(m_queue, sides)) {
        m_options.sides = CupsJob::Sides::OneSided;
        return false;
    }
    m_options.sides =
        shortEdge ? CupsJob::Sides::TwoSidedShortEdge : CupsJob::Sides::TwoSidedLongEdge;
    return true;
}
