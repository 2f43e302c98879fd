/*
 * Checks that the caller's bytes look like a zip, opens them through libzip and unpacks single
 * entries under size limits. open() fills m_lib before m_zip, so a non-null m_zip is what the
 * other methods test before calling libzip. read() charges each success to m_unpacked, which
 * shrinks what later reads may take.
 */
#include "files/ZipArchive.h"

#include "files/ZipLibrary.h"

#include <algorithm>

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive() {
    if (m_zip) m_lib->zip_discard(m_zip);
}

ZipArchive::Failure ZipArchive::open(QByteArrayView bytes) {
    // Only a leading local file header passes, so an archive without entries, which starts with
    // its end record, is NotZip.
    if (bytes.size() < 4 || !bytes.startsWith(QByteArrayView("PK\x03\x04", 4)))
        return Failure::NotZip;
    m_lib = ZipLibrary().get();
    if (!m_lib) return Failure::NoLibrary;
    zip_error_t error;
    m_lib->zip_error_init(&error);
    // The 0 keeps ownership of the bytes with the caller: the source reads them in place and never
    // frees them.
    zip_source_t* source = m_lib->zip_source_buffer_create(
        bytes.data(), static_cast<zip_uint64_t>(bytes.size()), 0, &error);
    if (!source) {
        m_lib->zip_error_fini(&error);
        return Failure::Broken;
    }
    // A successful open takes over the source; after a failed one it is still ours and has to be
    // freed below. ZIP_CHECKCONS makes libzip refuse an archive whose headers contradict each
    // other.
    m_zip = m_lib->zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    m_lib->zip_error_fini(&error);
    if (!m_zip) {
        m_lib->zip_source_free(source);
        return Failure::Broken;
    }
    if (m_lib->zip_get_num_entries(m_zip, 0) > kMostEntries) return Failure::TooManyEntries;
    return Failure::None;
}

bool ZipArchive::contains(const QString& name) const {
    return m_zip && m_lib->zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0;
}

std::optional<QByteArray> ZipArchive::read(const QString& name, Failure& failure) {
    failure = Failure::None;
    const QByteArray utf8 = name.toUtf8();
    // An archive that is not open gets -1 and so reports Missing like an unknown name.
    const zip_int64_t index = m_zip ? m_lib->zip_name_locate(m_zip, utf8.constData(), 0) : -1;
    if (index < 0) {
        failure = Failure::Missing;
        return std::nullopt;
    }
    zip_stat_t stat;
    m_lib->zip_stat_init(&stat);
    // libzip flags which fields it filled in; without both sizes the limits below cannot be worked
    // out.
    if (m_lib->zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_COMP_SIZE)) {
        failure = Failure::Broken;
        return std::nullopt;
    }
    // The largest size this entry may unpack to, by every limit.
    const qint64 packed =
        static_cast<qint64>(std::min<zip_uint64_t>(stat.comp_size, kLargestEntry));
    // 1,000 packed bytes may become 1 MiB, since 500,000 is less than that; 10,000 may become
    // 5,000,000. Capping packed first keeps the product within qint64.
    const qint64 growth = std::max(kFreeGrowth, packed * kMostGrowth);
    // Never negative, as m_unpacked grows by at most `allowed` for each read; the unsigned casts
    // rely on this.
    const qint64 allowed = std::min({kLargestEntry, growth, kMostUnpacked - m_unpacked});
    if (stat.size > static_cast<zip_uint64_t>(allowed)) {
        // Bomb is kept for a size that only the growth limit forbids by itself: 6,000,000 bytes
        // from 10,000 packed is a Bomb, 300 MiB is TooLarge however small it was packed.
        failure = stat.size <= static_cast<zip_uint64_t>(kLargestEntry) &&
                          stat.size > static_cast<zip_uint64_t>(growth)
                      ? Failure::Bomb
                      : Failure::TooLarge;
        return std::nullopt;
    }
    zip_file_t* file = m_lib->zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        failure = Failure::Broken;
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(stat.size));
    // Reads in pieces and stops one byte past what the entry may hold: the claimed size is
    // not trusted.
    constexpr qint64 kPiece = 64 * 1024;
    for (;;) {
        const qsizetype at = bytes.size();
        // The extra byte tells an entry that exactly fills its allowance from one that exceeds it.
        // Once it has been read, want falls to 0 and the loop ends.
        const qint64 want = std::min<qint64>(kPiece, allowed + 1 - at);
        if (want <= 0) break;
        bytes.resize(at + want);
        const zip_int64_t got =
            m_lib->zip_fread(file, bytes.data() + at, static_cast<zip_uint64_t>(want));
        if (got < 0) {
            m_lib->zip_fclose(file);
            failure = Failure::Broken;
            return std::nullopt;
        }
        bytes.resize(at + got);
        if (got == 0) break;
    }
    const int closed = m_lib->zip_fclose(file);
    if (bytes.size() > allowed) {
        // Reading stopped at allowed + 1, so this exceeds growth only where growth was the
        // tightest limit.
        failure = bytes.size() > growth ? Failure::Bomb : Failure::TooLarge;
        return std::nullopt;
    }
    // An entry longer than it claimed but still within `allowed` fails here too.
    if (closed != 0 || static_cast<zip_uint64_t>(bytes.size()) != stat.size) {
        // A checksum that does not match, or fewer bytes than claimed.
        failure = Failure::Broken;
        return std::nullopt;
    }
    // Reading the same entry again is charged again. Two entries of 256 MiB use up the total.
    m_unpacked += bytes.size();
    return bytes;
}

QString ZipArchive::describe(Failure failure) {
    switch (failure) {
        case Failure::None:
            return QString();
        case Failure::NotZip:
            return QStringLiteral("zip形式のファイルではありません");
        case Failure::Broken:
            return QStringLiteral("zip形式のファイルが壊れています");
        case Failure::TooManyEntries:
            return QStringLiteral("zipのなかのファイルが多すぎます（%1個まで）").arg(kMostEntries);
        case Failure::Missing:
            return QStringLiteral("zipのなかに必要なファイルがありません");
        case Failure::TooLarge:
            return QStringLiteral("zipのなかのファイルが大きすぎます（展開して%1MBまで）")
                .arg(kLargestEntry / (1024 * 1024));
        case Failure::Bomb:
            return QStringLiteral("zipのなかのファイルが異常に大きく展開されます（zip爆弾）");
        case Failure::NoLibrary:
            return ZipLibraryMessage();
    }
    return QString();
}
