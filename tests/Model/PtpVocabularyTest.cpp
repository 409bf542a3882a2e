// The picture transfer protocol's containers and the camera vendor's event
// records and property block.

#include "DebugLogLines.h"
#include "Model/CanonEOSEvent.h"
#include "Model/PTPOperationCode.h"

#include <gtest/gtest.h>

namespace ptpvocabtest {

// The spaces are there to let each literal show its field boundaries; they are removed before
// decoding.
QByteArray bytesOf(const char* hex) { return QByteArray::fromHex(QByteArray(hex).replace(' ', "")); }

// Puts the lowest byte first whatever the host's byte order: 0xD103 becomes 03 D1 00 00. Building
// expected input by shifts keeps these tests independent of the code under test.
QByteArray le32(quint32 v) {
    QByteArray out(4, '\0');
    for (int b = 0; b < 4; ++b) out[b] = char((v >> (8 * b)) & 0xFF);
    return out;
}

// A record: size, type, then `body`.
QByteArray record(quint32 type, const QByteArray& body) { return le32(quint32(8 + body.size())) + le32(type) + body; }

// The handle and 28 zero bytes fill 32 bytes of body, so with the 8-byte record header the name
// starts at offset 40. nameWidth pads a short name with zeros but never cuts a long one; the max
// keeps the pad count from going negative. A 12-byte name with width 12 gives a record of 52
// bytes.
QByteArray objectAdded(quint32 handle, const QByteArray& name, int nameWidth) {
    QByteArray body = le32(handle) + QByteArray(28, '\0');
    QByteArray padded = name;
    padded.append(QByteArray(std::max<qsizetype>(0, nameWidth - name.size()), '\0'));
    return record(0xC181, body + padded);
}

// A record of size 8 and type 0. The zero type is what ends a parse; size 8 with another type is
// just an empty record.
const QByteArray terminator = bytesOf("08000000 00000000");

}  // namespace ptpvocabtest

using namespace ptpvocabtest;

TEST(PtpCommandBuffer, LaysOutTheCommandContainerByteForByte) {
    // A command is a 12-byte header (length, type 1, opcode, transaction) followed by four bytes
    // per parameter, all little-endian. The length counts the header too: no parameters give 0x0C,
    // two give 0x14, three 0x18 and six 0x24.
    const struct {
        quint16 opcode;
        quint32 transaction;
        QList<quint32> parameters;
        const char* bytes;
    } cases[] = {
        {0x100E, 1, {0, 0}, "14000000 0100 0E10 01000000 00000000 00000000"},
        {0x9116, 7, {}, "0C000000 0100 1691 07000000"},
        {0x1007, 0x01020304, {0xFFFFFFFF, 0, 0x10000001},
         "18000000 0100 0710 04030201 FFFFFFFF 00000000 01000010"},
        {0x101B, 3, {1, 2, 3, 4, 5, 6}, "24000000 0100 1B10 03000000 01000000 02000000 03000000 04000000 05000000 06000000"},
    };
    for (const auto& c : cases) {
        const QByteArray built = ptpCommandBuffer(c.opcode, c.transaction, c.parameters);
        EXPECT_EQ(built.toHex(' '), bytesOf(c.bytes).toHex(' ')) << std::hex << c.opcode;
        // Reading the built bytes back checks that writer and reader agree, in addition to the
        // fixed bytes above.
        const auto header = readPTPContainerHeader(built);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->length, quint32(built.size()));
        EXPECT_EQ(header->type, 1);
        EXPECT_EQ(ptpContainerParameters(built), c.parameters);
    }
}

TEST(PtpCommandBuffer, OperationCodesAndContainerHelpers) {
    // These numbers go out on the wire, so they are pinned one by one; reordering or renumbering
    // the enum must fail here.
    const std::pair<PTPOperationCode, quint16> codes[] = {
        {PTPOperationCode::initiateCapture, 0x100E},  {PTPOperationCode::setRemoteMode, 0x9114},
        {PTPOperationCode::setEventMode, 0x9115},     {PTPOperationCode::remoteReleaseOn, 0x9128},
        {PTPOperationCode::remoteReleaseOff, 0x9129}, {PTPOperationCode::movieSelectSwOn, 0x9133},
        {PTPOperationCode::movieSelectSwOff, 0x9134}, {PTPOperationCode::setDevicePropValueEx, 0x9110},
        {PTPOperationCode::getViewFinderData, 0x9153}, {PTPOperationCode::keepDeviceOn, 0x911D},
        {PTPOperationCode::getEvent, 0x9116},          {PTPOperationCode::getObject, 0x1009},
        {PTPOperationCode::getObjectHandles, 0x1007}, {PTPOperationCode::getStorageIDs, 0x1004},
        {PTPOperationCode::getObjectInfo, 0x1008},    {PTPOperationCode::getPartialObject, 0x101B},
    };
    for (const auto& [code, raw] : codes) EXPECT_EQ(quint16(code), raw);

    // A data container has the same 12-byte header but type 2. With the 12-byte property payload
    // its length is 24, or 0x18.
    EXPECT_EQ(ptpDataContainer(0x9110, 9, canonEOSPropValuePayload(0xD101, 0x30)).toHex(' '),
              bytesOf("18000000 0200 1091 09000000 0C000000 01D10000 30000000").toHex(' '));
    // Ten bytes cannot hold the 12-byte header, so no header is returned, whatever the length
    // field says.
    EXPECT_FALSE(readPTPContainerHeader(bytesOf("0C000000 0300 0120 0100")));
    // Parameters never run past the container's own length or the bytes.
    EXPECT_EQ(ptpContainerParameters(bytesOf("10000000 0300 0120 01000000 05000000 06000000")), QList<quint32>{5});
    // Here the length claims 255 but 18 bytes exist. The limit is the smaller of the two, and the
    // two leftover bytes do not make a parameter.
    EXPECT_EQ(ptpContainerParameters(bytesOf("FF000000 0300 0120 01000000 05000000 0600")), QList<quint32>{5});
    EXPECT_EQ(ptpHexDump(bytesOf("00 0a ff 7F")), QStringLiteral("00 0a ff 7f"));
    EXPECT_EQ(ptpHexDump({}), QString());
}

TEST(ParseUInt32Array, TakesWholeArraysOnlyAndNeverTrustsTheCount) {
    // The array is a 32-bit count followed by that many values, and a short one gives an empty
    // list, not a partial one. The wrapping row has count 0x40000001: times four that is
    // 0x100000004, which 32-bit arithmetic would cut to 4 and wrongly accept. The size check
    // therefore has to be done in a wider type.
    const struct {
        const char* what;
        QByteArray data;
        QList<quint32> values;
    } cases[] = {
        {"three bytes", bytesOf("010000"), {}},
        {"count zero", bytesOf("00000000 01000000"), {}},
        {"exact", bytesOf("02000000 01000010 02000010"), {0x10000001, 0x10000002}},
        {"one byte short", bytesOf("02000000 01000010 020000"), {}},
        {"trailing bytes ignored", bytesOf("01000000 07000000 ffff"), {7}},
        {"count that wraps in 32 bits", bytesOf("01000040 01000000 02000000"), {}},
        {"count of four billion", bytesOf("ffffffff 01000000"), {}},
    };
    for (const auto& c : cases) EXPECT_EQ(parseUInt32Array(c.data), c.values) << c.what;
}

TEST(CanonEOSPropValuePayload, IsTwelveBytesOfSizeCodeAndValue) {
    // The first word is the block's own size, 12, and counts itself; the property code and the
    // value follow as 32-bit words.
    EXPECT_EQ(canonEOSPropValuePayload(0xD101, 0x30).toHex(' '), bytesOf("0C000000 01D10000 30000000").toHex(' '));
    EXPECT_EQ(canonEOSPropValuePayload(quint32(CanonEOSDeviceProp::isoSpeed), 0x60).toHex(' '),
              bytesOf("0C000000 03D10000 60000000").toHex(' '));
    EXPECT_EQ(canonEOSPropValuePayload(quint32(CanonEOSDeviceProp::evfRecordStatus), 0xFFFFFFFF).toHex(' '),
              bytesOf("0C000000 B8D10000 FFFFFFFF").toHex(' '));
    const std::pair<CanonEOSDeviceProp, quint32> props[] = {
        {CanonEOSDeviceProp::evfOutputDevice, 0xD1B0}, {CanonEOSDeviceProp::evfMode, 0xD1B1},
        {CanonEOSDeviceProp::evfRecordStatus, 0xD1B8}, {CanonEOSDeviceProp::saveTo, 0xD11C},
        {CanonEOSDeviceProp::aperture, 0xD101},        {CanonEOSDeviceProp::shutterSpeed, 0xD102},
        {CanonEOSDeviceProp::isoSpeed, 0xD103},        {CanonEOSDeviceProp::whiteBalance, 0xD109},
    };
    for (const auto& [prop, raw] : props) EXPECT_EQ(quint32(prop), raw);
}

TEST(ParseCanonEOSEvents, ReadsEachRecordKindByItsRules) {
    using Changed = CanonEOSPropertyChangedEvent;
    using Added = CanonEOSObjectAddedEvent;
    // A property record holds an 8-byte header, a 4-byte code and then the value, so at 12 bytes
    // it has no value and is skipped. The width read depends on the code: ISO bytes 60 01 02 03
    // give 0x160, white balance 04 01 gives 4. An added object needs at least 41 bytes, because
    // its name starts at 40. A size below 8 or past the end stops the parse, since the next record
    // cannot be located, but events already read are kept.
    const struct {
        const char* what;
        QByteArray data;
        QList<CanonEOSEvent> events;
    } cases[] = {
        {"empty", {}, {}},
        {"shorter than a header", bytesOf("10000000 89C1"), {}},
        {"terminator first", terminator + record(0xC189, le32(0xD103) + le32(0x60)), {}},
        {"ISO of 16 bytes", record(0xC189, le32(0xD103) + bytesOf("60000000")), {Changed{0xD103, 0x60}}},
        {"ISO keeps two bytes", record(0xC189, le32(0xD103) + bytesOf("60010203")), {Changed{0xD103, 0x160}}},
        {"white balance keeps one byte", record(0xC189, le32(0xD109) + bytesOf("04010000")), {Changed{0xD109, 4}}},
        {"aperture of 13 bytes", record(0xC189, le32(0xD101) + bytesOf("30")), {Changed{0xD101, 0x30}}},
        {"other property of 13 bytes", record(0xC189, le32(0xD1B0) + bytesOf("02")), {Changed{0xD1B0, 2}}},
        {"other property of 20 bytes", record(0xC189, le32(0xD1B8) + bytesOf("04000000 FFFFFFFF")),
         {Changed{0xD1B8, 4}}},
        {"property record of 12 bytes skipped", record(0xC189, le32(0xD103)) + record(0xC189, le32(0xD109) + bytesOf("08")),
         {Changed{0xD109, 8}}},
        {"size 8 with a type skipped", record(0xC18A, {}) + record(0xC189, le32(0xD102) + bytesOf("9800")),
         {Changed{0xD102, 0x98}}},
        {"object added of 40 bytes skipped", record(0xC181, le32(5) + QByteArray(28, '\0')), {}},
        {"object added of 41 with an empty name", objectAdded(7, {}, 1), {Added{7, QString()}}},
        {"name cut at the first zero", objectAdded(0x10000002, QByteArray("IMG_0002.JPG\0junk", 17), 20),
         {Added{0x10000002, QStringLiteral("IMG_0002.JPG")}}},
        {"name running to the record end", objectAdded(9, "MVI_0001.MP4", 12), {Added{9, QStringLiteral("MVI_0001.MP4")}}},
        {"UTF-8 name", objectAdded(9, "F\xC3\xB6to.JPG", 12), {Added{9, QString::fromUtf8("F\xC3\xB6to.JPG")}}},
        {"name that is not UTF-8", objectAdded(9, "IMG\xFF\xFE.JPG", 12), {Added{9, QStringLiteral("capture.jpg")}}},
        {"size past the end ends the parse", record(0xC189, le32(0xD103) + le32(0x48)) + bytesOf("40000000 89C10000 03D10000"),
         {Changed{0xD103, 0x48}}},
        {"size below 8 ends the parse", record(0xC189, le32(0xD101) + le32(0x38)) + bytesOf("04000000 89C10000") +
                                            record(0xC189, le32(0xD102) + le32(0x90)),
         {Changed{0xD101, 0x38}}},
        {"records after the terminator are ignored",
         record(0xC189, le32(0xD109) + le32(1)) + terminator + objectAdded(3, "IMG.JPG", 8), {Changed{0xD109, 1}}},
        {"a later value follows an earlier one",
         record(0xC189, le32(0xD103) + le32(0x48)) + record(0x1234, bytesOf("aabbccdd")) +
             record(0xC189, le32(0xD103) + le32(0x50)) + terminator,
         {Changed{0xD103, 0x48}, Changed{0xD103, 0x50}}},
    };
    // Comparing whole lists also checks order and repeats: two values for one property stay two
    // events, oldest first.
    for (const auto& c : cases) EXPECT_EQ(parseCanonEOSEvents(c.data), c.events) << c.what;
}

TEST(ParseCanonEOSEvents, LogsAnObjectAddedRecordWithHandleZeroAndStillReturnsIt) {
    // The expected entryLength is 8 + 4 + 28 + 12 = 52 bytes, covering the record's own header.
    const QByteArray data = objectAdded(0, "IMG_0009.JPG", 12);
    EXPECT_EQ(parseCanonEOSEvents(data), (QList<CanonEOSEvent>{CanonEOSObjectAddedEvent{0, "IMG_0009.JPG"}}));
    const QStringList lines = boothDebugLines(QStringLiteral("DEBUG: PTP ObjectAddedEx handle=0"));
    // Asserted, not just expected, because first() below needs a line to exist.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(), QStringLiteral("DEBUG: PTP ObjectAddedEx handle=0, entryLength=52, filename=IMG_0009.JPG, "
                                            "raw bytes: ") +
                                 ptpHexDump(data));
    // These twelve bytes spell IMG_0009.JPG, which shows that the dump runs to the end of the
    // record without being shortened.
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("49 4d 47 5f 30 30 30 39 2e 4a 50 47")));
}
