/*
 * Tests PalvoMessage framing. A frame is start byte 7E, a 16-bit length, a 16-bit command, the
 * data, a 16-bit checksum and end byte 7F. When stuffing is on, 7D, 7E and 7F inside the frame
 * become 7D followed by 00, 01 or 02. Decoding is checked against its exact error texts and must
 * leave the message unchanged when it fails. The generic request classes and reply readers are
 * then checked field by field, including on data too short for a field.
 */
#include "platform/link/palvo_generic_messages.h"
#include "platform/link/palvo_message.h"

#include <gtest/gtest.h>

using namespace halvec;

namespace {

QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }

// This command word is 7, as the encoded frames and TPalvoPcToPnl show.
constexpr uint16_t kPcToPanel = PalvoCmd(EpalvoProtocolCmd_Type::PC_TO_PANEL);

} // namespace

TEST(PalvoFrame, EncodesTheDocumentedExample)
{
    const PalvoMessage msg(kPcToPanel, Hex("BE013E"));
    // The length counts the command, the data and the checksum: 2 + 3 + 2 = 7. The checksum is the
    // 16-bit sum of the length, command and data bytes: 7 + 7 + 0xBE + 0x01 + 0x3E = 0x010B.
    EXPECT_EQ(msg.fieldPvLength(), 7);
    EXPECT_EQ(msg.checksum(), 0x010B);
    EXPECT_EQ(msg.getRaw(false), Hex("7E00070007BE013E010B7F"));
    // Nothing between the delimiters is 7D, 7E or 7F, so stuffing changes nothing here.
    EXPECT_EQ(msg.getRaw(true), Hex("7E00070007BE013E010B7F"));
    EXPECT_EQ(msg.toHexString(), "7E 00 07 00 07 BE 01 3E 01 0B 7F");
}

TEST(PalvoFrame, SizedConstructorZeroFillsTheData)
{
    const PalvoMessage msg(12, 3);
    EXPECT_EQ(msg.fieldPvCmd(), 12);
    EXPECT_EQ(msg.fieldPvData(), QByteArray(3, '\0'));
}

TEST(PalvoFrame, EmptyFrameIsEightBytesAndSevenAreTooFew)
{
    PalvoMessage msg(0, QByteArray("xyz"));
    // fromHex skips the space. This is the smallest frame, with length 4, command 5 and checksum 4
    // + 5 = 9 in eight bytes; the former "xyz" data is cleared to empty.
    ASSERT_TRUE(msg.setFromRaw(Hex("7E00040005 00097F"), false));
    EXPECT_EQ(msg.fieldPvCmd(), 5);
    EXPECT_TRUE(msg.fieldPvData().isEmpty());

    // Seven bytes, one missing the end byte and one missing a checksum byte, are refused on size
    // before any field is read.
    EXPECT_FALSE(msg.setFromRaw(Hex("7E000400050009"), false));
    EXPECT_EQ(msg.lastError(), "Wrong Size");
    EXPECT_FALSE(msg.setFromRaw(Hex("7E0004000500"
                                    "7F"),
                                false));
    EXPECT_EQ(msg.lastError(), "Wrong Size");
}

TEST(PalvoFrame, StuffingEscapesOnlyTheThreeFrameBytesAndRoundTrips)
{
    const QByteArray data = Hex("7D7E7F80FF00");
    const PalvoMessage msg(kPcToPanel, data);
    const QByteArray plain = msg.getRaw(false);
    const QByteArray stuffed = msg.getRaw(true);
    // Exactly three data bytes need escaping, so the frame grows by three. Offset 5 is where the
    // data starts, after the start byte, length and command.
    EXPECT_EQ(stuffed.size(), plain.size() + 3);
    EXPECT_EQ(stuffed.mid(5, 9), Hex("7D007D017D0280FF00"));
    // Inside the body no raw start or end byte may remain.
    EXPECT_FALSE(stuffed.mid(1, stuffed.size() - 2).contains(kPalvoStartByte));
    EXPECT_FALSE(stuffed.mid(1, stuffed.size() - 2).contains(kPalvoEndByte));

    PalvoMessage back(0, 0);
    ASSERT_TRUE(back.setFromRaw(stuffed, true)) << back.lastError().toStdString();
    EXPECT_EQ(back.fieldPvCmd(), kPcToPanel);
    EXPECT_EQ(back.fieldPvData(), data);

    PalvoMessage plainBack(0, 0);
    ASSERT_TRUE(plainBack.setFromRaw(plain, false));
    EXPECT_EQ(plainBack.fieldPvData(), data);
}

TEST(PalvoFrame, LengthAndChecksumBytesAreEscapedToo)
{
    // 121 data bytes give the length field 0x007D; a checksum 0x007E comes from 0x72 after
    // command 7 with one data byte.
    const PalvoMessage longMsg(3, QByteArray(121, '\0'));
    const QByteArray raw = longMsg.getRaw(true);
    // 2 + 121 + 2 = 125 = 0x7D, so the length field's low byte is escaped as 7D 00.
    EXPECT_EQ(raw.mid(0, 4), Hex("7E007D00"));
    PalvoMessage back(0, 0);
    ASSERT_TRUE(back.setFromRaw(raw, true));
    EXPECT_EQ(back.fieldPvData().size(), 121);

    const PalvoMessage sumMsg(kPcToPanel, Hex("72"));
    // 5 + 7 + 0x72 = 0x7E, so the checksum's low byte is escaped as 7D 01.
    EXPECT_EQ(sumMsg.checksum(), 0x007E);
    EXPECT_EQ(sumMsg.getRaw(true), Hex("7E000500077200" "7D01" "7F"));
}

TEST(PalvoFrame, UnstuffAcceptsAnyByteAfterTheEscape)
{
    // Unstuffing adds the following byte to 0x7D mod 256: 0x7D + 0x05 = 0x82, and 0x7D + 0x83 =
    // 0x100, which wraps to 00.
    EXPECT_EQ(PalvoUnstuff(Hex("7D05")), Hex("82"));
    EXPECT_EQ(PalvoUnstuff(Hex("7D83")), Hex("00"));
    EXPECT_EQ(PalvoUnstuff(Hex("01027D")), Hex("01027D")); // a trailing escape stays
    EXPECT_EQ(PalvoStuff(Hex("7D7E7F")), Hex("7D007D017D02"));
}

TEST(PalvoFrame, DecodeErrorsCarryTheirExactTexts)
{
    struct Case {
        const char *name;
        QByteArray raw;
        bool stuffed;
        QString error;
    };
    const Case cases[] = {
        {"no start byte", Hex("7F00040005 00097F"), false, "Framing Error"},
        {"no end byte", Hex("7E00040005 00097E"), false, "Framing Error"},
        {"bad checksum", Hex("7E0004000300087F"), false,
         "Wrong Palvo Checksum:\r\n Rx=0008 Exp=0007\r\n[00 04 00 03 00 08]"},
        // A stuffed checksum read unstuffed: the escape pair is taken as the checksum.
        {"stuffed read as plain", Hex("7E00050007720" "07D017F"), false,
         "Wrong Palvo Checksum:\r\n Rx=7D01 Exp=007E\r\n[00 05 00 07 72 00 7D 01]"},
        // Checksum right, length field one too large.
        {"wrong length", Hex("7E0006000700 0D7F"), false, "Wrong Length"},
        // Length field 2 with a matching checksum: only escapes make it long enough.
        {"length below a frame", Hex("7E7D837D857D837D857F"), true, "Wrong Length"},
    };
    for (const Case &c : cases) {
        PalvoMessage msg(9, Hex("0102"));
        EXPECT_FALSE(msg.setFromRaw(c.raw, c.stuffed)) << c.name;
        EXPECT_EQ(msg.lastError(), c.error) << c.name;
        // A failed decode leaves the former command and data in place.
        EXPECT_EQ(msg.fieldPvCmd(), 9) << c.name;
        EXPECT_EQ(msg.fieldPvData(), Hex("0102")) << c.name;
    }
}

TEST(PalvoFrame, GarbledFramesNeverDecode)
{
    const QByteArray good = PalvoMessage(kPcToPanel, Hex("BE023A0102")).getRaw(true);
    for (int i = 1; i < good.size() - 1; ++i) {
        QByteArray bad = good;
        // Xoring 0x10 into any byte between the delimiters, delimiters excluded, must make the
        // decode fail and set an error.
        bad[i] = static_cast<char>(bad.at(i) ^ 0x10);
        PalvoMessage msg(0, 0);
        EXPECT_FALSE(msg.setFromRaw(bad, true)) << "byte " << i;
        EXPECT_FALSE(msg.lastError().isEmpty());
    }
    for (int cut = 1; cut < good.size(); ++cut) {
        PalvoMessage msg(0, 0);
        EXPECT_FALSE(msg.setFromRaw(good.left(cut), true)) << "cut " << cut;
        EXPECT_FALSE(msg.lastError().isEmpty());
    }
}

TEST(PalvoGenericMessages, RequestsCarryTheirFields)
{
    // The section number is carried as two big-endian bytes under command 8.
    const TPalvoProgDataRqst section(0x1234);
    EXPECT_EQ(section.fieldPvCmd(), 8);
    EXPECT_EQ(section.fieldPvData(), Hex("1234"));
    EXPECT_EQ(section.fieldSectionNumber(), 0x1234);

    const TPalvoEepromReadRqst read(0xA0B0, 16);
    EXPECT_EQ(read.fieldPvCmd(), 10);
    // An EEPROM read carries a 16-bit address and a one-byte count under command 10. A write
    // carries the address followed by the data under command 12.
    EXPECT_EQ(read.fieldPvData(), Hex("A0B010"));
    EXPECT_EQ(read.fieldStartEepromAddress(), 0xA0B0);
    EXPECT_EQ(read.fieldNumberOfBytes(), 16);

    const TPalvoEepromWrite write(0x0102, Hex("AABB"));
    EXPECT_EQ(write.fieldPvCmd(), 12);
    EXPECT_EQ(write.fieldPvData(), Hex("0102AABB"));
    EXPECT_EQ(write.fieldDataToWrite(), Hex("AABB"));
    EXPECT_TRUE(TPalvoEepromWrite(0x0102, QByteArray()).fieldDataToWrite().isEmpty());

    EXPECT_EQ(TPalvoPnlToPc().fieldPvCmd(), 3);
    EXPECT_EQ(TPalvoPcToPnl().fieldPvCmd(), 7);

    TPalvoProgDataRqst shortSection(1);
    shortSection.setFieldPvData(Hex("01"));
    // Data shorter than two bytes gives a section number of 0xFFFF instead of a partial read.
    EXPECT_EQ(shortSection.fieldSectionNumber(), 0xFFFF);
}

TEST(PalvoGenericMessages, ReplyReadersTolerateShortData)
{
    // The reply readers take the section from bytes 0 to 1, the address from bytes 3 to 4 and the
    // count from byte 5. Byte 2 is read by none of them.
    const PalvoMessage progReply(9, Hex("0007 02 1F40 20"));
    EXPECT_EQ(GetReplySectionNumber(progReply), 7);
    EXPECT_EQ(GetReplyEepromAddress(progReply), 0x1F40);
    EXPECT_EQ(GetReplyNumberOfBytes(progReply), 0x20);

    const PalvoMessage shortReply(9, Hex("00070240"));
    EXPECT_EQ(GetReplySectionNumber(shortReply), 7);
    // A field past the end of the data reads as 0xFFFF for the 16-bit address and 0 for the
    // one-byte count.
    EXPECT_EQ(GetReplyEepromAddress(shortReply), 0xFFFF);
    EXPECT_EQ(GetReplyNumberOfBytes(shortReply), 0);
    EXPECT_EQ(GetReplySectionNumber(PalvoMessage(9, Hex("00"))), 0xFFFF);

    // The EEPROM data is whatever follows the 2-byte address, and it is empty when nothing
    // follows.
    EXPECT_EQ(GetReplyEepromData(PalvoMessage(11, Hex("1F40AABBCC"))), Hex("AABBCC"));
    EXPECT_TRUE(GetReplyEepromData(PalvoMessage(11, Hex("1F40"))).isEmpty());
}
