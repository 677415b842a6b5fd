#include "files/FITWriter.h"

namespace veltrano {

namespace {
void appendLE(QByteArray& out, quint32 value, int count)
{
    for (int i = 0; i < count; ++i)
        out.append(char(i < 4 ? (value >> (8 * i)) & 0xFF : 0));
}
} // namespace

bool FITWriter::write(quint8 local, quint16 global, std::span<const FITField> fields)
{
    if (fields.size() > 255 || local > 15)
        return false;

    // Compare with the cached definition in place: most calls are records
    // under a definition written long ago.
    const auto cached = m_definitions.find(local);
    bool define = cached == m_definitions.end() || cached->second.size() != qsizetype(3 * fields.size());
    qsizetype dataSize = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FITField& field = fields[i];
        dataSize += field.value.size();
        if (!define) {
            const char* bytes = cached->second.constData() + 3 * i;
            define = quint8(bytes[0]) != field.num || quint8(bytes[1]) != field.value.size()
                || quint8(bytes[2]) != field.value.baseType();
        }
    }
    const qsizetype definitionSize = define ? 6 + qsizetype(3 * fields.size()) : 0;
    if (m_bytes.size() + definitionSize + dataSize > qsizetype(0xFFFFFFFFu))
        return false;

    if (define) {
        QByteArray definition;
        definition.reserve(qsizetype(3 * fields.size()));
        for (const FITField& field : fields) {
            definition.append(char(field.num));
            definition.append(char(field.value.size()));
            definition.append(char(field.value.baseType()));
        }
        m_bytes.append(char(0x40 | local));
        m_bytes.append(char(0));
        m_bytes.append(char(0));
        appendLE(m_bytes, global, 2);
        m_bytes.append(char(fields.size()));
        m_bytes.append(definition);
        m_definitions[local] = std::move(definition);
    }

    const qsizetype at = m_bytes.size();
    m_bytes.resize(at + dataSize);
    char* out = m_bytes.data() + at;
    *out++ = char(local);
    for (const FITField& field : fields) {
        quint32 value = field.value.written();
        for (int i = 0; i < field.value.size(); ++i, value >>= 8)
            *out++ = char(value & 0xFF);
    }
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
