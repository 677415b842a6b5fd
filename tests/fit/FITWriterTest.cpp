/*
 * Checks the low-level FIT writer byte by byte, without a ride or a decoder. Messages go through
 * write, which puts a definition before the data when the field list for a local number is new or
 * changed; file then wraps the collected bytes in a header and a closing CRC. The tests cover this
 * caching, the values that stand for absent data, byte order, CRCs and the limits at which write
 * refuses.
 */
#include "files/FITWriter.h"

#include <gtest/gtest.h>

#include <vector>

using namespace veltrano;

namespace {
// fromHex skips spaces, so the expected bytes can be grouped by field.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// The record message of the activity file: timestamp, power, cadence, heart rate.
std::vector<FITField> record(quint32 t, std::optional<quint16> power, std::optional<quint8> cadence,
                             std::optional<quint8> hr)
{
    return {{253, FITValue::uint32(t)}, {7, FITValue::uint16(power)}, {4, FITValue::uint8(cadence)},
            {3, FITValue::uint8(hr)}};
}
} // namespace

// With no data the file is the 14-byte header and a 2-byte CRC. 2132 is 0x0854, stored as 54 08.
// The file CRC is 0 because it runs over the header together with the header's own CRC.
TEST(FITWriter, EmptyFileIsAValidSixteenBytes)
{
    const QByteArray file = FITWriter().file(2132);
    EXPECT_EQ(file.toHex(' '), QByteArray("0e 20 54 08 00 00 00 00 2e 46 49 54 b9 d1 00 00"));
}

TEST(FITWriter, DefinitionIsWrittenOnceAndAgainWhenTheFieldListChanges)
{
    FITWriter writer;
    ASSERT_TRUE(writer.write(3, 20, record(0x01020304, 250, 90, 140)));
    // 0x43 is the definition flag 0x40 plus local number 3. Six bytes, ending in the field count
    // 4, precede number, size and base type of each field: 18 bytes, then 9 of data.
    EXPECT_EQ(writer.bytes().toHex(' '),
              hex("43 00 00 14 00 04 FD 04 86 07 02 84 04 01 02 03 01 02"
                  "03 04 03 02 01 FA 00 5A 8C").toHex(' '));

    qsizetype before = writer.bytes().size();
    // The definition depends on number, size and type, not on values, so absent payloads need no
    // new one.
    ASSERT_TRUE(writer.write(3, 20, record(5, std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_EQ(writer.bytes().mid(before), hex("03 05000000 FFFF FF FF")) << "same list: data only";

    // A change of number, size or base type re-sends the definition and replaces the cached one.
    const std::vector<std::vector<FITField>> changed = {
        {{253, FITValue::uint32(1)}, {7, FITValue::uint16(1)}, {4, FITValue::uint8(1)}, {2, FITValue::uint8(1)}},
        {{253, FITValue::uint32(1)}, {7, FITValue::uint32(1)}, {4, FITValue::uint8(1)}, {3, FITValue::uint8(1)}},
        {{253, FITValue::uint32(1)}, {7, FITValue::uint16(1)}, {4, FITValue::enum8(1)}, {3, FITValue::uint8(1)}},
        {{253, FITValue::uint32z(1)}, {7, FITValue::uint16(1)}, {4, FITValue::uint8(1)}, {3, FITValue::uint8(1)}},
    };
    for (const auto& fields : changed) {
        before = writer.bytes().size();
        ASSERT_TRUE(writer.write(3, 20, fields));
        EXPECT_EQ(quint8(writer.bytes().at(before)), 0x43);
        before = writer.bytes().size();
        // The same list again must go out as data alone, which shows that the new definition was
        // kept.
        ASSERT_TRUE(writer.write(3, 20, fields));
        EXPECT_EQ(quint8(writer.bytes().at(before)), 0x03);
    }

    // Another local number has its own definition.
    before = writer.bytes().size();
    ASSERT_TRUE(writer.write(4, 20, record(1, 1, 1, 1)));
    EXPECT_EQ(quint8(writer.bytes().at(before)), 0x44);
}

TEST(FITWriter, AbsentPayloadsAreTheInvalidValueOfTheirCase)
{
    FITWriter writer;
    ASSERT_TRUE(writer.write(0, 0,
                             {{0, FITValue::enum8(std::nullopt)}, {1, FITValue::uint8(std::nullopt)},
                              {2, FITValue::uint16(std::nullopt)}, {3, FITValue::uint32(std::nullopt)},
                              {4, FITValue::uint32z(std::nullopt)}, {5, FITValue::uint32z(0)}}));
    // The last 17 bytes are the data message with its header. For uint32z zero itself is the
    // invalid value, so absent and 0 look alike.
    EXPECT_EQ(writer.bytes().right(1 + 1 + 1 + 2 + 4 + 4 + 4), hex("00 FF FF FFFF FFFFFFFF 00000000 00000000"));
}

// The count picks the lowest bytes; beyond four it pads with zeros, and zero or less gives
// nothing.
TEST(FITWriter, LittleEndianBytes)
{
    EXPECT_EQ(FITWriter::le(0x12345678, 0), QByteArray());
    EXPECT_EQ(FITWriter::le(0x12345678, 2), hex("7856"));
    EXPECT_EQ(FITWriter::le(0x12345678, 4), hex("78563412"));
    EXPECT_EQ(FITWriter::le(0x12345678, 6), hex("785634120000"));
    EXPECT_EQ(FITWriter::le(1, -1), QByteArray());
}

TEST(FITWriter, CrcAndFraming)
{
    // 0xBB3D is the well-known check value of this CRC for these nine digits.
    EXPECT_EQ(FIT::crc16(QByteArray("123456789")), 0xBB3D);
    EXPECT_EQ(FIT::crc16(QByteArray("56789"), FIT::crc16(QByteArray("1234"))), 0xBB3D) << "continues from the seed";

    FITWriter writer;
    for (quint32 t = 0; t < 100; ++t)
        ASSERT_TRUE(writer.write(3, 20, record(t, quint16(t), 90, 120)));
    const QByteArray file = writer.file(2132);
    // One definition and 100 data messages make 18 + 900 bytes, so the file has 934.
    EXPECT_EQ(file.size(), 14 + writer.bytes().size() + 2);
    EXPECT_EQ(file.mid(4, 4), FITWriter::le(quint32(writer.bytes().size()), 4));
    EXPECT_EQ(FIT::crc16(file.left(14)), 0) << "header CRC";
    EXPECT_EQ(FIT::crc16(file), 0) << "file CRC";
    EXPECT_EQ(file.mid(14, writer.bytes().size()), writer.bytes());
}

TEST(FITWriter, RefusesWhatTheFormatCannotHold)
{
    FITWriter writer;
    EXPECT_FALSE(writer.write(16, 0, {{1, FITValue::uint8(1)}})) << "local numbers are 0 to 15";
    // The field count is a single byte, so 256 is one too many.
    std::vector<FITField> fields(256, FITField{1, FITValue::uint8(1)});
    EXPECT_FALSE(writer.write(0, 0, fields));
    // A refused write leaves no trace, neither bytes nor a cached definition.
    EXPECT_TRUE(writer.bytes().isEmpty());
    EXPECT_TRUE(writer.definitions().empty());
    fields.pop_back();
    EXPECT_TRUE(writer.write(0, 0, fields));
    // Byte 5 of a definition is the field count. All 255 fields share number 1, so repeated
    // numbers are not refused.
    EXPECT_EQ(quint8(writer.bytes().at(5)), 255);
}
