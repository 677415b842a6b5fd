/*
 * Builds a FIT file in memory. Each write appends a data message to m_bytes, with a definition
 * message ahead of it when the field layout kept for that local number is missing or differs.
 * file() then puts the header and checksums around the bytes gathered so far and leaves them as
 * they are, so writing can go on afterwards.
 */
#include "FITWriter.h"

#include <QVarLengthArray>

namespace veltrano {

namespace {
void appendLE(QByteArray& out, quint32 value, int count)
{
    // Lowest byte first: 0x1234 in two bytes gives 34 12. Bytes past the fourth are zero, since
    // shifting a 32-bit value by 32 or more is undefined.
    for (int i = 0; i < count; ++i)
        out.append(char(i < 4 ? (value >> (8 * i)) & 0xFF : 0));
}
} // namespace

bool FITWriter::write(quint8 local, quint16 global, std::span<const FITField> fields)
{
    // The definition message holds the field count in one byte.
    if (fields.size() > 255)
        return false;

    QVarLengthArray<char, 96> definition;
    qsizetype dataSize = 1;
    for (const FITField& field : fields) {
        definition.append(char(field.num));
        definition.append(char(field.value.size()));
        definition.append(char(field.value.baseType()));
        dataSize += field.value.size();
    }
    const QByteArrayView fieldDefinitions(definition.constData(), definition.size());

    auto cached = m_definitions.find(local);
    const bool define = cached == m_definitions.end() || QByteArrayView(cached->second) != fieldDefinitions;
    // The 6 are the header byte, reserved byte, byte order, two-byte global number and field
    // count. Two fields of 4 and 1 bytes take 6 bytes of data, plus 12 when defined.
    const qsizetype added = dataSize + (define ? 6 + definition.size() : 0);
    // The file header stores the data size in 32 bits. Checking before anything is appended or
    // cached means a refused write changes nothing.
    if (m_bytes.size() + added > qsizetype(0xFFFFFFFFu))
        return false;

    m_bytes.reserve(m_bytes.size() + added);
    if (define) {
        m_definitions[local] = fieldDefinitions.toByteArray();
        m_bytes.append(char(0x40 | (local & 0x0F)));
        m_bytes.append(char(0));
        m_bytes.append(char(0));
        appendLE(m_bytes, global, 2);
        m_bytes.append(char(fields.size()));
        m_bytes.append(fieldDefinitions);
    }
    m_bytes.append(char(local & 0x0F));
    for (const FITField& field : fields)
        appendLE(m_bytes, field.value.written(), field.value.size());
    return true;
}

QByteArray FITWriter::file(quint16 profileVersion) const
{
    QByteArray out;
    out.reserve(14 + m_bytes.size() + 2);
    out.append(char(14));
    out.append(char(0x20));
    appendLE(out, profileVersion, 2);
    appendLE(out, quint32(m_bytes.size()), 4);
    out.append(".FIT", 4);
    appendLE(out, FIT::crc16(out), 2);
    out.append(m_bytes);
    // This checksum covers the header, its own checksum included, and all the data.
    appendLE(out, FIT::crc16(out), 2);
    return out;
}

QByteArray FITWriter::le(quint32 value, int count)
{
    QByteArray out;
    if (count > 0)
        appendLE(out, value, count);
    return out;
}

namespace FIT {

quint16 crc16(std::span<const char> bytes, quint16 seed)
{
    quint16 crc = seed;
    for (const char c : bytes) {
        const quint8 b = quint8(c);
        // The table has an entry per 4-bit value, so each byte goes through in two halves, the low
        // one first.
        quint16 t = crcTable[crc & 0xF];
        crc = (crc >> 4) & 0x0FFF;
        crc = crc ^ t ^ crcTable[b & 0xF];
        t = crcTable[crc & 0xF];
        crc = (crc >> 4) & 0x0FFF;
        crc = crc ^ t ^ crcTable[(b >> 4) & 0xF];
    }
    return crc;
}

} // namespace FIT

} // namespace veltrano
