// Whether a queue prints both sides of a sheet, from its sides-supported attribute.
#include "printing/CupsPrinter.h"

#include <cups/cups.h>

#include <memory>

namespace {

struct DestsFree {
    int count = 0;
    void operator()(cups_dest_t* dests) const { cupsFreeDests(count, dests); }
};
struct InfoRelease {
    void operator()(cups_dinfo_t* info) const { cupsFreeDestInfo(info); }
};
struct HttpRelease {
    void operator()(http_t* http) const { httpClose(http); }
};

}  // namespace

bool CupsQueuePrintsSides(const QString& queue, const char* sides) {
    cups_dest_t* all = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &all);
    std::unique_ptr<cups_dest_t, DestsFree> dests(all, DestsFree{count});
    const QByteArray name = queue.toUtf8();
    cups_dest_t* dest =
        cupsGetDest(queue.isEmpty() ? nullptr : name.constData(), nullptr, count, all);
    if (!dest) return false;
    char resource[1024] = {};
    std::unique_ptr<http_t, HttpRelease> http(cupsConnectDest(
        dest, CUPS_DEST_FLAGS_NONE, 30000, nullptr, resource, sizeof resource, nullptr, nullptr));
    if (!http) return false;
    std::unique_ptr<cups_dinfo_t, InfoRelease> info(cupsCopyDestInfo(http.get(), dest));
    if (!info) return false;
    return cupsCheckDestSupported(http.get(), dest, info.get(), CUPS_SIDES, sides) != 0;
}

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
