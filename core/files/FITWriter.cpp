/*
 * Builds a FIT file in a single buffer that begins with blank room for the header. write() appends
 * messages and remembers the field definitions last written for each local number, so that a run
 * of equal messages carries only data. file() comes last: it fills in the header, whose size field
 * is known only then, and appends the checksum over everything before it. The checksum works on
 * eight bytes a step with tables derived from the nibble table.
 */
#include "files/FITWriter.h"

#include <cstring>

namespace veltrano {

namespace {
void appendLE(QByteArray& out, quint32 value, int count)
{
    // Past the fourth byte the shift would reach the width of the value, which is undefined, so
    // zero is appended instead.
    for (int i = 0; i < count; ++i)
        out.append(char(i < 4 ? (value >> (8 * i)) & 0xFF : 0));
}
} // namespace

FITWriter::FITWriter()
    : m_file(headerSize, '\0')
{
}

bool FITWriter::write(quint8 local, quint16 global, std::span<const FITField> fields)
{
    // The field count is stored in one byte and the local number in the low four bits of the
    // message header.
    if (fields.size() > 255 || local > 15)
        return false;

    // The field definitions of this list, three bytes a field; most calls are
    // records whose definition was written long ago and compares equal.
    const std::size_t count = fields.size();
    const qsizetype definitionBytes = qsizetype(3 * count);
    std::array<char, 3 * 255> definition;
    // The count starts at 1 for the header byte in front of the data.
    qsizetype dataSize = 1;
    for (std::size_t i = 0; i < count; ++i) {
        const FITValue& value = fields[i].value;
        definition[3 * i] = char(fields[i].num);
        definition[3 * i + 1] = char(value.size());
        definition[3 * i + 2] = char(value.baseType());
        dataSize += value.size();
    }
    const auto cached = m_definitions.find(local);
    const bool define = cached == m_definitions.end() || cached->second.size() != definitionBytes
        || std::memcmp(cached->second.constData(), definition.data(), std::size_t(definitionBytes)) != 0;
    // Six fixed bytes precede the field definitions. A first message with four fields needs 6 + 12
    // bytes of definition, later ones with the same list none.
    const qsizetype definitionSize = define ? 6 + definitionBytes : 0;
    // The limit is checked before anything changes, so a refused message leaves both the buffer
    // and the remembered definitions as they were.
    if (m_file.size() - headerSize + definitionSize + dataSize > qsizetype(0xFFFFFFFFu))
        return false;

    const qsizetype at = m_file.size();
    m_file.resize(at + definitionSize + dataSize);
    // The pointer is taken after the resize, which may move the buffer.
    char* out = m_file.data() + at;
    if (define) {
        *out++ = char(0x40 | local);
        *out++ = char(0); // reserved
        *out++ = char(0); // little-endian
        *out++ = char(global & 0xFF);
        *out++ = char(global >> 8);
        *out++ = char(count);
        std::memcpy(out, definition.data(), std::size_t(definitionBytes));
        out += definitionBytes;
        m_definitions.insert_or_assign(local, QByteArray(definition.data(), definitionBytes));
    }
    *out++ = char(local);
    for (const FITField& field : fields) {
        const quint32 value = field.value.written();
        // The cases fall through from the high bytes to the low one, so each size writes just its
        // own bytes, low byte first in the file.
        switch (field.value.size()) {
        case 4:
            out[3] = char(value >> 24);
            out[2] = char(value >> 16);
            [[fallthrough]];
        case 2:
            out[1] = char(value >> 8);
            [[fallthrough]];
        default:
            out[0] = char(value);
        }
        out += field.value.size();
    }
    return true;
}

QByteArray FITWriter::file(quint16 profileVersion) const&
{
    // Framing uses up the buffer, so it is done on a copy and this writer can go on.
    return FITWriter(*this).file(profileVersion);
}

QByteArray FITWriter::file(quint16 profileVersion) &&
{
    QByteArray header;
    header.reserve(headerSize);
    header.append(char(headerSize));
    header.append(char(0x20));
    appendLE(header, profileVersion, 2);
    // The size counts the records alone, so it is taken before the file CRC is appended.
    appendLE(header, quint32(m_file.size() - headerSize), 4);
    header.append(".FIT", 4);
    // The header's CRC covers the twelve bytes before it. The header must be complete and in place
    // before the next CRC, which runs over header and records together.
    appendLE(header, FIT::crc16(header), 2);
    std::memcpy(m_file.data(), header.constData(), std::size_t(headerSize));
    appendLE(m_file, FIT::crc16(m_file), 2);
    m_definitions.clear();
    return std::move(m_file);
}

QByteArray FITWriter::le(quint32 value, int count)
{
    QByteArray out;
    if (count > 0)
        appendLE(out, value, count);
    return out;
}

namespace FIT {

namespace {

// One byte through the CRC the way the standard describes it, a nibble at a time.
constexpr quint16 crcByte(quint16 crc, quint8 byte)
{
    // Each half shifts the CRC by four bits and mixes in the table entries for the bits shifted
    // out and for the data nibble, low nibble first.
    quint16 t = crcTable[crc & 0xF];
    crc = (crc >> 4) & 0x0FFF;
    crc = crc ^ t ^ crcTable[byte & 0xF];
    t = crcTable[crc & 0xF];
    crc = (crc >> 4) & 0x0FFF;
    return crc ^ t ^ crcTable[(byte >> 4) & 0xF];
}

// tables[k][x]: the CRC, from 0, of the byte x followed by k zero bytes. The
// CRC is linear and only its low byte meets the next byte, so eight bytes b0..b7
// take crc to tables[7][b0 ^ low(crc)] ^ tables[6][b1 ^ high(crc)] ^
// tables[5][b2] ^ ... ^ tables[0][b7].
constexpr std::array<std::array<quint16, 256>, 8> makeCrcTables()
{
    std::array<std::array<quint16, 256>, 8> tables{};
    for (int x = 0; x < 256; ++x)
        tables[0][std::size_t(x)] = crcByte(0, quint8(x));
    // Each table is the one before it with one more zero byte put through the CRC.
    for (std::size_t k = 1; k < 8; ++k)
        for (std::size_t x = 0; x < 256; ++x)
            tables[k][x] = crcByte(tables[k - 1][x], 0);
    return tables;
}
constexpr std::array<std::array<quint16, 256>, 8> crcTables = makeCrcTables();

} // namespace

quint16 crc16(std::span<const char> bytes, quint16 seed)
{
    quint16 crc = seed;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    // Thirty bytes take three steps of eight, and the loop below takes the remaining six singly.
    // The result does not depend on that split, so a CRC can be continued through seed from any
    // point.
    for (; left >= 8; left -= 8, p += 8) {
        crc = quint16(crcTables[7][p[0] ^ (crc & 0xFF)] ^ crcTables[6][p[1] ^ (crc >> 8)] ^ crcTables[5][p[2]]
                      ^ crcTables[4][p[3]] ^ crcTables[3][p[4]] ^ crcTables[2][p[5]] ^ crcTables[1][p[6]]
                      ^ crcTables[0][p[7]]);
    }
    for (; left > 0; --left, ++p)
        crc = quint16((crc >> 8) ^ crcTables[0][(crc ^ *p) & 0xFF]);
    return crc;
}

} // namespace FIT

} // namespace veltrano
