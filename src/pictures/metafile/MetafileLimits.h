#pragma once

#include <cstdint>

// What a metafile may ask of the program. A file past any of these is refused like a broken
// picture file; the draw clock stops a drawing that runs too long.
struct MetafileLimits {
    static constexpr std::int64_t kMaxFileBytes = 64LL * 1024 * 1024;
    static constexpr int kMaxRecords = 500000;
    static constexpr int kMaxDrawMilliseconds = 2000;
    static constexpr int kRecordsBetweenClockChecks = 1024;
    static constexpr int kMaxObjects = 65535;
    static constexpr int kMaxSaveDepth = 1000;
    // Each side of the natural size, mm.
    static constexpr double kMinSideMm = 0.1;
    static constexpr double kMaxSideMm = 5000;
};
