#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <cstring>

// Little-endian reads from one metafile record (or the whole file), every one bounds-checked.
// A read past the end gives 0 and marks the reader failed, so a record whose counts do not fit
// in it is found after decoding it, however many reads it took.
class MetafileBytes {
public:
    MetafileBytes() = default;
    explicit MetafileBytes(QByteArrayView bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    bool failed() const { return m_failed; }
    void fail() { m_failed = true; }
    // Whether `length` bytes from `offset` lie in the record; marks it failed when they do not.
    bool has(std::int64_t offset, std::int64_t length) {
        if (offset < 0 || length < 0 || offset > m_bytes.size() ||
            length > m_bytes.size() - offset) {
            m_failed = true;
            return false;
        }
        return true;
    }
    QByteArrayView slice(std::int64_t offset, std::int64_t length) {
        if (!has(offset, length)) return {};
        return m_bytes.sliced(offset, length);
    }

    std::uint8_t u8(std::int64_t at) { return read<std::uint8_t>(at); }
    std::uint16_t u16(std::int64_t at) { return read<std::uint16_t>(at); }
    std::int16_t i16(std::int64_t at) { return read<std::int16_t>(at); }
    std::uint32_t u32(std::int64_t at) { return read<std::uint32_t>(at); }
    std::int32_t i32(std::int64_t at) { return read<std::int32_t>(at); }
    float f32(std::int64_t at) { return read<float>(at); }

private:
    template <typename T>
    T read(std::int64_t at) {
        T value{};
        if (has(at, sizeof(T))) std::memcpy(&value, m_bytes.data() + at, sizeof(T));
        return value;
    }

    QByteArrayView m_bytes;
    bool m_failed = false;
};
