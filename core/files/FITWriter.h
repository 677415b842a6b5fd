#pragma once

// The format layer of FIT files: typed field values become definition and data
// messages, a definition is written only when the field list of its local
// message number changes, and the records are framed with the 14-byte header
// and the two CRC-16 checksums. Everything is little-endian. It knows nothing
// of rides; FITActivity.h decides which messages a file holds.

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>

namespace veltrano {

// One field's value; no payload means "no value" and is written as the base
// type's invalid value.
class FITValue {
public:
    enum class Kind : quint8 { enum8, uint8, uint16, uint32, uint32z };

    static constexpr FITValue enum8(std::optional<quint8> v) { return {Kind::enum8, v}; }
    static constexpr FITValue uint8(std::optional<quint8> v) { return {Kind::uint8, v}; }
    static constexpr FITValue uint16(std::optional<quint16> v) { return {Kind::uint16, v}; }
    static constexpr FITValue uint32(std::optional<quint32> v) { return {Kind::uint32, v}; }
    static constexpr FITValue uint32z(std::optional<quint32> v) { return {Kind::uint32z, v}; }

    constexpr Kind kind() const { return m_kind; }
    constexpr std::optional<quint32> payload() const { return m_payload; }

    // Size in bytes and base type byte of the case; neither depends on the payload.
    constexpr quint8 size() const { return traits().size; }
    constexpr quint8 baseType() const { return traits().baseType; }
    constexpr quint32 invalid() const { return traits().invalid; }
    // What goes into the data message.
    constexpr quint32 written() const { return m_payload ? *m_payload : invalid(); }

    constexpr bool operator==(const FITValue&) const = default;

private:
    struct Traits {
        quint8 size;
        quint8 baseType;
        quint32 invalid;
    };
    // Indexed by Kind: a lookup, not a branch, on the path of every field written.
    static constexpr std::array<Traits, 5> kindTraits = {{
        {1, 0x00, 0xFF},       // enum8
        {1, 0x02, 0xFF},       // uint8
        {2, 0x84, 0xFFFF},     // uint16
        {4, 0x86, 0xFFFFFFFF}, // uint32
        {4, 0x8C, 0},          // uint32z
    }};
    constexpr const Traits& traits() const { return kindTraits[std::size_t(m_kind)]; }

    constexpr FITValue(Kind kind, std::optional<quint32> payload) : m_kind(kind), m_payload(payload) {}

    Kind m_kind;
    std::optional<quint32> m_payload;
};

// One field of a message: the field definition number of the global profile and its value.
struct FITField {
    quint8 num;
    FITValue value;
};

class FITWriter {
public:
    // Appends a definition message when `local` does not carry these field
    // definitions yet, then one data message. The writer does no range checks:
    // callers clamp values to the width of their fields. A local number above
    // 15, a message of more than 255 fields, or one that would take the data
    // past the 32-bit size of the header, is refused: nothing is written and the
    // result is false.
    bool write(quint8 local, quint16 global, std::span<const FITField> fields);
    bool write(quint8 local, quint16 global, std::initializer_list<FITField> fields)
    {
        return write(local, global, std::span<const FITField>(fields.begin(), fields.size()));
    }

    FITWriter();

    // Makes room for records of `bytes` bytes in all (and the header and CRC
    // around them), so that writing them does not move what is already written.
    void reserve(qsizetype bytes) { m_file.reserve(headerSize + bytes + crcSize); }

    // The complete file: header, records, file CRC. A writer that is done with
    // frames its own buffer and hands it over, without copying the records.
    QByteArray file(quint16 profileVersion) const&;
    QByteArray file(quint16 profileVersion) &&;

    // The value's bytes, low byte first, as many as `count` asks; past four the
    // rest are zero bytes.
    static QByteArray le(quint32 value, int count);

    // The records written so far, without header and CRC.
    QByteArray bytes() const { return m_file.sliced(headerSize); }
    const std::map<quint8, QByteArray>& definitions() const { return m_definitions; }

private:
    static constexpr qsizetype headerSize = 14;
    static constexpr qsizetype crcSize = 2;

    // The records behind room for the header, which file() fills in: the file
    // takes shape in the one buffer it is handed over in.
    QByteArray m_file;
    std::map<quint8, QByteArray> m_definitions; // field definition bytes, three per field
};

namespace FIT {

// The nibble table of the FIT standard's CRC-16 (crc16 below works from tables
// built from it that take eight bytes a step).
inline constexpr std::array<quint16, 16> crcTable = {
    0x0000, 0xCC01, 0xD801, 0x1400, 0xF001, 0x3C00, 0x2800, 0xE401,
    0xA001, 0x6C00, 0x7800, 0xB401, 0x5000, 0x9C01, 0x8801, 0x4400,
};

// The FIT CRC-16 of the bytes, continuing from `seed` (every file starts at 0).
quint16 crc16(std::span<const char> bytes, quint16 seed = 0);
inline quint16 crc16(const QByteArray& bytes, quint16 seed = 0)
{
    return crc16(std::span<const char>(bytes.constData(), size_t(bytes.size())), seed);
}

} // namespace FIT

} // namespace veltrano
