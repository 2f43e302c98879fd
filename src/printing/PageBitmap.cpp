#include "printing/PageBitmap.h"

#include <QColor>

#include <cstdlib>
#include <limits>
#include <mutex>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {
// Large pages are 2 MB on the machines the program runs on; an allocation at that boundary lets
// the kernel back the whole bitmap with them.
constexpr std::size_t kLargePage = std::size_t(2) << 20;
// The most memory kept for the next page once a page bitmap is let go: one A4 page at 300 dpi
// and then some, never more.
constexpr std::size_t kMostKept = std::size_t(64) << 20;

// The memory of the page bitmap let go last, kept for the next one: the next page of a preview,
// or the next preview, then costs no fresh memory (which the system must first clear).
struct KeptMemory {
    std::mutex lock;
    void* memory = nullptr;
    std::size_t size = 0;
};
KeptMemory& kept() {
    // Never destroyed: a bitmap may be let go while the program ends.
    static auto* memory = new KeptMemory;
    return *memory;
}

struct Block {
    void* memory;
    std::size_t size;
};

void* takeMemory(std::size_t size) {
    KeptMemory& k = kept();
    {
        const std::lock_guard<std::mutex> guard(k.lock);
        if (k.memory && k.size == size) {
            void* memory = k.memory;
            k.memory = nullptr;
            return memory;
        }
    }
    void* memory = std::aligned_alloc(kLargePage, size);
#if defined(MADV_HUGEPAGE)
    // Only advice: where the kernel keeps small pages, nothing changes but the time.
    if (memory) madvise(memory, size, MADV_HUGEPAGE);
#endif
    return memory;
}

void giveBack(void* info) {
    auto* block = static_cast<Block*>(info);
    void* unkept = block->memory;
    if (block->size <= kMostKept) {
        KeptMemory& k = kept();
        const std::lock_guard<std::mutex> guard(k.lock);
        std::swap(unkept, k.memory);
        k.size = block->size;
    }
    std::free(unkept);
    delete block;
}
}  // namespace

QImage WhitePageBitmap(QSize pixels) {
    if (pixels.isEmpty()) return {};
    const std::size_t line = std::size_t(pixels.width()) * 4;
    if (line > std::size_t(std::numeric_limits<int>::max())) return {};
    const std::size_t bytes = line * std::size_t(pixels.height());
    const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
    void* memory = takeMemory(rounded);
    if (!memory) return {};
    auto* block = new Block{memory, rounded};
    QImage page(static_cast<uchar*>(memory), pixels.width(), pixels.height(),
                static_cast<qsizetype>(line), QImage::Format_RGB32, giveBack, block);
    if (page.isNull()) {
        giveBack(block);
        return {};
    }
    page.fill(QColor(Qt::white));
    return page;
}
