#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

struct zip;
struct ZipFunctions;

// A zip archive held in memory (the container of a workbook), read through libzip with limits
// that keep a crafted archive from taking the machine: the number of entries, the size of each
// entry unpacked, how many times an entry may grow on unpacking, and the bytes unpacked in all.
// The sizes an archive claims are checked before an entry is unpacked and again while it is,
// since a crafted archive may claim less than it holds. libzip is opened by the first open().
class ZipArchive {
public:
    // The most entries an archive may have.
    static constexpr qint64 kMostEntries = 10'000;
    // The most bytes one entry may unpack to.
    static constexpr qint64 kLargestEntry = 256 * 1024 * 1024;
    // The most bytes all entries read may unpack to together.
    static constexpr qint64 kMostUnpacked = 512 * 1024 * 1024;
    // An entry of more than kFreeGrowth bytes unpacked may be at most kMostGrowth times its
    // packed size: a file that grows more is a zip bomb, not a table.
    static constexpr qint64 kFreeGrowth = 1024 * 1024;
    static constexpr qint64 kMostGrowth = 500;

    // Why open() or read() failed.
    // NoLibrary: libzip could not be loaded.
    enum class Failure { None, NotZip, Broken, TooManyEntries, Missing, TooLarge, Bomb, NoLibrary };

    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // Opens the archive in `bytes`, which must outlive this object.
    Failure open(QByteArrayView bytes);
    bool contains(const QString& name) const;
    // The entry `name` unpacked, or nothing with `failure` set.
    std::optional<QByteArray> read(const QString& name, Failure& failure);
    // A sentence that says what `failure` means, for a message.
    static QString describe(Failure failure);

private:
    const ZipFunctions* m_lib = nullptr;
    zip* m_zip = nullptr;
    qint64 m_unpacked = 0;
};
