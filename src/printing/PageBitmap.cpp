#include "printing/PageBitmap.h"

#include <QColor>

#include <cstdlib>
#include <limits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
// Large pages are 2 MB on the machines the program runs on; an allocation at that boundary lets
// the kernel back the whole bitmap with them.
constexpr std::size_t kLargePage = std::size_t(2) << 20;
}  // namespace

QImage WhitePageBitmap(QSize pixels) {
    if (pixels.isEmpty()) return {};
    const std::size_t line = std::size_t(pixels.width()) * 4;
    if (line > std::size_t(std::numeric_limits<int>::max())) return {};
    const std::size_t bytes = line * std::size_t(pixels.height());
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* memory = std::aligned_alloc(kLargePage, rounded);
    if (!memory) return {};
#if defined(MADV_HUGEPAGE)
    // Only advice: where the kernel keeps small pages, nothing changes but the time.
    madvise(memory, rounded, MADV_HUGEPAGE);
#endif
    QImage page(
        static_cast<uchar*>(memory), pixels.width(), pixels.height(), static_cast<qsizetype>(line),
        QImage::Format_RGB32, [](void* data) { std::free(data); }, memory);
    if (page.isNull()) {
        std::free(memory);
        return {};
    }
    page.fill(QColor(Qt::white));
    return page;
}
