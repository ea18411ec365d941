/*
 * Checks the message layer built on top of the framed protocol. Request classes place their
 * command word and fields at fixed positions. Reply classes check the word, the direction and a
 * minimum data length when filled from raw bytes. The factory picks the class from a frame's word
 * and throws for anything it cannot build. The helpers build frames from a 16-bit big-endian word
 * followed by a payload, stuffed or not, and Filled turns a payload into a reply. Later tests read
 * fields through accessors, check page and log check bytes, and fix every error text and command
 * name.
 */
#include "platform/byte_utils.h"
#include "platform/link/zirvander_message.h"
#include "platform/link/zirvander_msg_factory.h"
#include "platform/link/zirvander_replies.h"
#include "platform/link/zirvander_requests.h"
#include "platform/program_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

using namespace halvec;

namespace {

QByteArray Hex(const char *hex) { return QByteArray::fromHex(hex); }

// Frame command values for the two directions; all the reply helpers use the first.
constexpr uint16_t kReplyFrame = PalvoCmd(EpalvoProtocolCmd_Type::PANEL_TO_PC);
constexpr uint16_t kRequestFrame = PalvoCmd(EpalvoProtocolCmd_Type::PC_TO_PANEL);

// The data area is the word in big-endian order followed by the payload: for example, word 0xBE15
// with payload 3E gives BE 15 3E before framing.
QByteArray Frame(uint16_t palvoCmd, uint16_t word, const QByteArray &payload, bool stuffed = false)
{
    QByteArray data;
    AppendBE16(data, word);
    data.append(payload);
    return PalvoMessage(palvoCmd, data).getRaw(stuffed);
}

QByteArray ReplyFrame(EZrCmd word, const QByteArray &payload, bool stuffed = false)
{
    return Frame(kReplyFrame, ZrCmd(word), payload, stuffed);
}

// Always builds an unstuffed frame. A refusal fails the test with the reply's own error text, but
// the reply is still returned, so later checks show what it holds.
template <typename T>
T Filled(const QByteArray &payload, EZrCmd word)
{
    T reply;
    EXPECT_TRUE(reply.setFromRaw(ReplyFrame(word, payload), false)) << reply.lastError().toStdString();
    return reply;
}

// Returns the EProgramError message, or a marker text when nothing is thrown, so a single
// EXPECT_EQ catches both a missing throw and a wrong text. Other exception types propagate out.
QString Thrown(const std::function<void()> &f)
{
    try {
        f();
    } catch (const EProgramError &e) {
        return e.message();
    }
    return QStringLiteral("<nothing thrown>");
}

} // namespace

TEST(ZirvanderRequests, EveryRequestHasItsFixedLayout)
{
    // 255 filler bytes and a final 7E, 256 bytes in all, so a full block can be seen to keep its
    // last byte.
    const QByteArray block = QByteArray(255, char(0x11)) + Hex("7E");
    struct Case {
        const char *name;
        ZirvanderMessage msg;
        const char *data;
    };
    // fromHex skips the spaces, which are only there for reading. Display language pads the list
    // to 8 bytes or cuts it at 8. Keypad puts the code length before the code. RT action always
    // has 10 data bytes: with a 2-byte code the later fields move up and 3 zero bytes fill the
    // end.
    const Case cases[] = {
        {"read version", PcToZrMsgReadVer('>'), "BE01 3E"},
        {"read parameter", PcToZrMsgReadParameter(0x21, 0x01, 0x02), "BE02 210102"},
        {"writing end", PcToZrMsgWritingEnd(), "BE05"},
        {"read log", PcToZrMsgReadLog('1', 2), "BE08 3102"},
        {"bridge data", PcToZrMsgBridgeDataToPeripheral(Hex("7E0102")), "BE0A 7E0102"},
        {"stop fw upgrade", PcToZrMsgStopBridgeUpgradePeripheralFirmware(6), "BE0C 06"},
        {"factory reset", PcToZrMsgFactoryReset(), "BE0D"},
        {"start bridge read", PcToZrMsgStartBridgeRead(6), "BE0E 06"},
        {"bridge prog data", PcToZrMsgPacketBridgeRead::CreateAsPstnCmdProgDataRequest(0x0102), "BE0F 8008 0102"},
        {"bridge eeprom read", PcToZrMsgPacketBridgeRead::CreateAsPstnCmdEepromReadRequest(0x1F40, 32),
         "BE0F 800A 1F40 20"},
        {"stop bridge read", PcToZrMsgStopBridgeRead(6), "BE10 06"},
        {"peripheral programming", PcToZrMsgStartPeripheralProgramming(EzrPeripheral_Type::ptPSTN), "BE11 06"},
        {"display language, short list", PcToZrMsgUpdateLanguageDisplay(3, '>', Hex("1112")),
         "BE12 03 3E 1112 000000000000"},
        {"display language, long list", PcToZrMsgUpdateLanguageDisplay(3, 0, Hex("010203040506070809")),
         "BE12 03 00 0102030405060708"},
        {"rt loop", PcToZrMsgRtLoop(2, EzrRtLoopStsParam_Type::rtlscSTATO_ABILITAZIONE_DISPOSITIVO), "BE13 0207"},
        {"rt panel", PcToZrMsgRtPanel('2'), "BE15 32"},
        {"rt zone", PcToZrMsgRtZone('>', 3), "BE16 3E03"},
        {"keypad", PcToZrMsgKeypadCmd(EzrRtKeyboardCommand_Type::rtkcRIARMO, "1234"), "BE1A 04 31323334"},
        {"keypad, no code", PcToZrMsgKeypadCmd(EzrRtKeyboardCommand_Type::rtkcNONE, ""), "BE1A 00"},
        {"bridge phase 2", PcToZrMsgStartBridgeUpgradePeripheralFirmwareP2('>', EzrPeripheral_Type::ptLOOP_CTRLR),
         "BE1B 3E01"},
        {"start bridge mode", PcToZrStartBridgeMode('>', EzrPeripheral_Type::ptREPEATER, 0, 0x00012345),
         "BE1C 3E0A00 00012345"},
        {"stop bridge mode", PcToZrStopBridgeMode('1', EzrPeripheral_Type::ptMFI), "BE1E 310B"},
        {"rt action, zone", PcToZrRtAction(2, "12345", 2, Hex("010200")), "BE1F 02 3132333435 02 010200"},
        {"rt action, short code", PcToZrRtAction(1, "12", 1, Hex("0005")), "BE1F 01 3132 01 000500 000000"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.msg.fieldPvCmd(), kRequestFrame) << c.name;
        EXPECT_EQ(c.msg.fieldPvData().toHex().toStdString(), Hex(c.data).toHex().toStdString()) << c.name;
    }

    // Loop-device data is always 64 bytes, with loop and device first and zeros after.
    const PcToZrMsgRtLoopDevice device(1, 9);
    EXPECT_EQ(device.fieldZrData().size(), 64);
    EXPECT_EQ(device.fieldZrData().left(3), Hex("010900"));

    // The data is the peripheral byte, the 16-bit block index and then the block: 1 + 2 + 256 =
    // 259 bytes.
    const PcToZrBridgeModeData data('>', EzrPeripheral_Type::ptUSER_INTERFACE, 0x0102, block);
    EXPECT_EQ(data.fieldZrData().size(), 259);
    EXPECT_EQ(data.fieldZrData().left(4), Hex("02010211"));
    EXPECT_EQ(data.fieldZrData().right(1), Hex("7E"));
    // A short last block travels zero-filled.
    EXPECT_EQ(PcToZrBridgeModeData(0, EzrPeripheral_Type::ptMAIN_CTRLR, 7, Hex("AA")).fieldZrData().mid(3, 2),
              Hex("AA00"));
}

// With the flag set, the last page byte is replaced by one that makes the page sum to zero modulo
// 256. The 63 ones sum to 63, and 63 + 0xC1 = 256.
TEST(ZirvanderRequests, PageWritesAddTheCheckByteOnlyWhenAsked)
{
    const QByteArray ones(64, char(0x01));
    for (bool block : {false, true}) {
        const ZirvanderMessage withSum =
            block ? ZirvanderMessage(PcToZrMsgWriteBlockPage(0x10, 0, 5, ones, 64, true))
                  : ZirvanderMessage(PcToZrMsgWriteSinglePage(0x10, 0, 5, ones, 64, true));
        EXPECT_EQ(withSum.fieldZrCmd(), block ? 0xBE04 : 0xBE03);
        const QByteArray payload = withSum.fieldZrData();
        // The 3 bytes before the page come from the first three constructor arguments.
        ASSERT_EQ(payload.size(), 3 + 64);
        EXPECT_EQ(payload.left(3), Hex("100005"));
        EXPECT_EQ(payload.mid(3, 63), QByteArray(63, char(0x01)));
        EXPECT_EQ(ByteAt(payload, 66), 0xC1);
        EXPECT_EQ(ByteSum8Str(payload.mid(3)), 0);
    }
    const PcToZrMsgWriteSinglePage plain(0x10, 0, 5, ones, 64, false);
    EXPECT_EQ(plain.fieldZrData().mid(3), ones);
    // A page shorter than its size is sent zero-filled, never with stray bytes.
    const PcToZrMsgWriteSinglePage shortPage(0x10, 0, 5, Hex("0102"), 4, false);
    EXPECT_EQ(shortPage.fieldZrData(), Hex("100005 01020000"));
}

// A default message has word 0 and no data.
TEST(ZirvanderMessage, CommandWordAndPayloadFields)
{
    ZirvanderMessage msg;
    EXPECT_EQ(msg.fieldPvCmd(), 0);
    EXPECT_EQ(msg.fieldZrCmd(), 0);
    EXPECT_TRUE(msg.fieldZrData().isEmpty());
    msg.setFieldZrData(Hex("0102"));
    // Setting data on an empty message keeps the zero word in front, so the data area becomes 00
    // 00 followed by the payload.
    EXPECT_EQ(msg.fieldPvData(), Hex("00000102"));
    msg.setFieldZrCmd(0xBE13);
    msg.setFieldZrData(Hex("AA"));
    // Each setter rewrites only its own part, and new shorter data replaces the old payload
    // completely.
    EXPECT_EQ(msg.fieldPvData(), Hex("BE13AA"));
    EXPECT_EQ(msg.fieldZrCmd(), 0xBE13);
}

// READ_VERSION needs at least 29 payload bytes, so 28 is refused with the length text.
TEST(ZirvanderReplyCheck, WordAndMinimumLength)
{
    ZrToPcMsgReadVer ver;
    EXPECT_FALSE(ver.setFromRaw(ReplyFrame(EZrCmd::READ_VERSION, QByteArray(28, '\0')), false));
    EXPECT_EQ(ver.lastError(), "Wrong data length for Zirvander READ_VERSION Reply");
    EXPECT_TRUE(ver.setFromRaw(ReplyFrame(EZrCmd::READ_VERSION, QByteArray(29, '\0')), false));

    ZrToPcMsgRtPanel panel;
    // An RT_PANEL reply refuses a reply frame carrying another word with the Reply text, but a
    // request-direction frame gets the Command text.
    EXPECT_FALSE(panel.setFromRaw(ReplyFrame(EZrCmd::RT_ZONE, QByteArray(64, '\0')), false));
    EXPECT_EQ(panel.lastError(), "Not a Zirvander RT_PANEL Reply");
    EXPECT_FALSE(panel.setFromRaw(Frame(kRequestFrame, 0xBE16, QByteArray(2, '\0')), false));
    EXPECT_EQ(panel.lastError(), "Not a Zirvander RT_PANEL Command");

    // READ_PARAMETERS sets no minimum, so an empty payload passes.
    ZrToPcMsgReadParameter any;
    EXPECT_TRUE(any.setFromRaw(ReplyFrame(EZrCmd::READ_PARAMETERS, QByteArray()), false));
    EXPECT_TRUE(any.fieldZrData().isEmpty());

    // A frame error comes back as the frame's own text.
    EXPECT_FALSE(any.setFromRaw(Hex("7E0004000300087F"), false));
    EXPECT_TRUE(any.lastError().startsWith("Wrong Palvo Checksum:\r\n"));
}

// The base message accepts words from 0xBE00 to 0xBE5A. Just outside either end, or a zero word,
// gives the same text, trailing space included.
TEST(ZirvanderReplyCheck, AnyWordMustBeAPanelWord)
{
    ZirvanderMessage msg;
    for (uint16_t word : {0xBE00, 0xBE1F, 0xBE5A})
        EXPECT_TRUE(msg.setFromRaw(Frame(kReplyFrame, word, QByteArray()), false)) << word;
    for (uint16_t word : {0xBDFF, 0xBE5B, 0x0000}) {
        EXPECT_FALSE(msg.setFromRaw(Frame(kReplyFrame, word, QByteArray()), false)) << word;
        EXPECT_EQ(msg.lastError(), "Not a Zirvander Palvo Message ");
    }
    // Data too short to hold a command word.
    EXPECT_FALSE(msg.setFromRaw(PalvoMessage(kReplyFrame, Hex("BE")).getRaw(false), false));
    EXPECT_EQ(msg.lastError(), "Not a Zirvander Palvo Message ");
}

TEST(ZirvanderReplyCheck, StuffedLengthFieldStillChecksTheWord)
{
    // 2 word bytes + 119..121 payload bytes give the length fields 0x7D..0x7F.
    for (int payload = 119; payload <= 121; ++payload) {
        // Length values 0x7D..0x7F and payload bytes of 0x7E are all escaped in the stuffed frame.
        // Parsing must unstuff it before the word and the data size can be read.
        const QByteArray raw = ReplyFrame(EZrCmd::RT_LOOP, QByteArray(payload, char(0x7E)), true);
        ZrToPcMsgRtLoop loop;
        ASSERT_TRUE(loop.setFromRaw(raw, true)) << payload << ": " << loop.lastError().toStdString();
        EXPECT_EQ(loop.fieldZrCmd(), 0xBE13);
        EXPECT_EQ(loop.fieldZrData().size(), payload);
        ZrToPcMsgRtZone zone;
        EXPECT_FALSE(zone.setFromRaw(raw, true));
        EXPECT_EQ(zone.lastError(), "Not a Zirvander RT_ZONE Reply");
    }
}

TEST(ZirvanderFactory, EveryReplyClassWithItsWordAndMinimum)
{
    struct Case {
        EZrCmd word;
        const std::type_info &type;
        int min;
    };
    // A min of -1 means no minimum. Each class must report its own word and minimum, accept
    // exactly that many bytes (0 when there is none) in both framings, and return the payload
    // unchanged.
    const Case cases[] = {
        {EZrCmd::READ_VERSION, typeid(ZrToPcMsgReadVer), 29},
        {EZrCmd::READ_PARAMETERS, typeid(ZrToPcMsgReadParameter), -1},
        {EZrCmd::WRITE_SINGLE_PAGE, typeid(ZrToPcMsgWriteSinglePage), 3},
        {EZrCmd::WRITE_BLOCK_PAGE, typeid(ZrToPcMsgWriteBlockPage), -1},
        {EZrCmd::WRITING_END, typeid(ZrToPcMsgWritingEnd), 0},
        {EZrCmd::READ_LOG, typeid(ZrToPcMsgReadLog), -1},
        {EZrCmd::ACTIVATE_BRIDGE_PERIPHERAL, typeid(ZrToPcMsgBridgeDataToPeripheral), -1},
        {EZrCmd::STOP_UPGRADE_FW_PERIPHERAL, typeid(ZrToPcMsgStopBridgeUpgradePeripheralFirmware), 1},
        {EZrCmd::FACTORY_DEFAULTS, typeid(ZrToPcMsgFactoryReset), 0},
        {EZrCmd::START_BRIDGE_READ, typeid(ZrToPcMsgStartBridgeRead), 1},
        {EZrCmd::PACKET_BRIDGE_READ, typeid(ZrToPcMsgPacketBridgeRead), -1},
        {EZrCmd::STOP_BRIDGE_READ, typeid(ZrToPcMsgStopBridgeRead), 1},
        {EZrCmd::PERIPHERAL_PROGRAMMING, typeid(ZrToPcMsgStartPeripheralProgramming), 4},
        {EZrCmd::UPDATE_DISPLAY_LANGUAGE, typeid(ZrToPcMsgUpdateLanguageDisplay), 0},
        {EZrCmd::RT_LOOP, typeid(ZrToPcMsgRtLoop), -1},
        {EZrCmd::RT_LOOP_DEVICE, typeid(ZrToPcMsgRtLoopDevice), 64},
        {EZrCmd::RT_PANEL, typeid(ZrToPcMsgRtPanel), 2},
        {EZrCmd::RT_ZONE, typeid(ZrToPcMsgRtZone), 64},
        {EZrCmd::KEYBOARD_COMMAND_SIMULATE, typeid(ZrToPcMsgKeypadCmd), -1},
        {EZrCmd::START_BRIDGE_PERIPHERAL_PHASE_2, typeid(ZrToPcMsgStartBridgeUpgradePeripheralFirmwareP2), 2},
        {EZrCmd::START_BRIDGE_MODE, typeid(ZrToPcStartBridgeMode), 3},
        {EZrCmd::BRIDGE_MODE_DATA, typeid(ZrToPcBridgeModeData), 3},
        {EZrCmd::STOP_BRIDGE_MODE, typeid(ZrToPcStopBridgeMode), 3},
        {EZrCmd::RT_ACTION, typeid(ZrToPcRtAction), -1},
        {EZrCmd::ERROR_MSG, typeid(ZrToPcMsgError), 1},
    };
    for (const Case &c : cases) {
        const QString name = GetZirvanderCmdName(ZrCmd(c.word));
        SCOPED_TRACE(name.toStdString());
        const int enough = c.min < 0 ? 0 : c.min;
        for (bool stuffed : {false, true}) {
            // Filler 0x7D is a marker value, so in the stuffed pass every payload byte is escaped.
            const QByteArray raw = ReplyFrame(c.word, QByteArray(enough, char(0x7D)), stuffed);
            auto msg = TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(raw, stuffed, false);
            ASSERT_TRUE(msg);
            const ZirvanderMessage &m = *msg;
            EXPECT_EQ(typeid(m), c.type);
            EXPECT_EQ(msg->ZrExpectedCmd, ZrCmd(c.word));
            EXPECT_EQ(msg->ZrUnstuffedDataExpectedSize, c.min);
            EXPECT_TRUE(msg->setFromRaw(raw, stuffed)) << msg->lastError().toStdString();
            EXPECT_EQ(msg->fieldZrData(), QByteArray(enough, char(0x7D)));
        }
        // With fill on, a payload one byte short makes the factory return the message carrying its
        // length error instead of throwing.
        if (c.min > 0) {
            auto msg = TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(
                ReplyFrame(c.word, QByteArray(c.min - 1, '\0')), false, true);
            EXPECT_EQ(msg->lastError(), "Wrong data length for Zirvander " + name + " Reply");
        }
    }
}

// A request frame gives the matching request class, and with fill on it holds the same data with
// no error.
TEST(ZirvanderFactory, RequestsAreRebuiltFromTheirFrames)
{
    const PcToZrMsgRtZone sent('>', 2);
    auto msg = TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(sent.getRaw(false), false, true);
    ASSERT_NE(dynamic_cast<PcToZrMsgRtZone *>(msg.get()), nullptr);
    EXPECT_EQ(msg->fieldPvCmd(), kRequestFrame);
    EXPECT_EQ(msg->fieldPvData(), sent.fieldPvData());
    EXPECT_EQ(msg->lastError(), "");

    // Unfilled, a request is the empty message, except the few with constructors of their own.
    auto empty = TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(sent.getRaw(false), false, false);
    EXPECT_EQ(empty->fieldPvCmd(), 0);
    EXPECT_TRUE(empty->fieldPvData().isEmpty());
    EXPECT_EQ(empty->ZrExpectedCmd, 0);
    EXPECT_EQ(empty->ZrUnstuffedDataExpectedSize, -1);

    // The loop and loop-device requests come back with data from their own constructors, not from
    // the frame: loop 3 is not what the data shows. WritingEnd carries just its word.
    auto loop = TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(
        PcToZrMsgRtLoop(3, EzrRtLoopStsParam_Type::rtlscINP2).getRaw(true), true, false);
    ASSERT_NE(dynamic_cast<PcToZrMsgRtLoop *>(loop.get()), nullptr);
    EXPECT_EQ(loop->fieldPvData(), Hex("BE13 0100"));
    auto device =
        TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(PcToZrMsgRtLoopDevice(3, 4).getRaw(true), true, false);
    EXPECT_EQ(device->fieldZrData().left(2), Hex("0101"));
    auto end = TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(PcToZrMsgWritingEnd().getRaw(false), false, false);
    EXPECT_EQ(end->fieldPvData(), Hex("BE05"));
}

// Building from an already parsed frame must match building from raw bytes in class, fill result,
// error text and fields. Cases include a refused short READ_VERSION and a stuffed RT_ZONE.
TEST(ZirvanderFactory, AFrameDecodedOnceIsJudgedAsItsBytesAre)
{
    struct Case {
        QByteArray raw;
        bool stuffed;
    };
    const Case cases[] = {
        {ReplyFrame(EZrCmd::READ_VERSION, QByteArray(29, '\0')), false},
        {ReplyFrame(EZrCmd::READ_VERSION, QByteArray(28, '\0')), false},
        {ReplyFrame(EZrCmd::RT_ZONE, QByteArray(70, char(0x7E)), true), true},
        {ReplyFrame(EZrCmd::ERROR_MSG, QByteArray()), false},
        {Frame(kRequestFrame, 0xBE15, Hex("3E")), false},
    };
    for (const auto &[raw, stuffed] : cases) {
        SCOPED_TRACE(BytesToHexText(raw).left(30).toStdString());
        // Placeholder values, replaced by setFromRaw.
        PalvoMessage frame(0, 0);
        ASSERT_TRUE(frame.setFromRaw(raw, stuffed));
        auto once = TZirvanderMsgFactory::CreateZirvanderMsgFromFrame(frame);
        auto twice = TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(raw, stuffed, false);
        const ZirvanderMessage &a = *once;
        const ZirvanderMessage &b = *twice;
        EXPECT_EQ(typeid(a), typeid(b));
        EXPECT_EQ(once->setFromFrame(frame), twice->setFromRaw(raw, stuffed));
        EXPECT_EQ(once->lastError(), twice->lastError());
        EXPECT_EQ(once->fieldPvCmd(), twice->fieldPvCmd());
        EXPECT_EQ(once->fieldPvData(), twice->fieldPvData());
    }
    // A frame whose command is in neither direction throws.
    PalvoMessage nack(PalvoCmd(EpalvoProtocolCmd_Type::NACK), 0);
    EXPECT_THROW(TZirvanderMsgFactory::CreateZirvanderMsgFromFrame(nack), EProgramError);
}

TEST(ZirvanderFactory, RefusalsCarryTheirTexts)
{
    struct Case {
        const char *name;
        QByteArray raw;
        QString error;
    };
    // Every refusal other than a short payload throws. A bad frame's own error gets a prefix.
    // 0xBE06 lies inside the accepted word range but has no class, and ERROR_MSG cannot be built
    // as a request.
    const Case cases[] = {
        {"garbled frame", Hex("7E0004000300087F"),
         "Wrongly formatted Palvo message : Wrong Palvo Checksum:\r\n Rx=0008 Exp=0007\r\n[00 04 00 03 00 08]"},
        {"cut frame", Frame(kReplyFrame, 0xBE15, Hex("0000")).left(9),
         "Wrongly formatted Palvo message : Framing Error"},
        {"board frame", Frame(PalvoCmd(EpalvoProtocolCmd_Type::NACK), 0xBE15, QByteArray()),
         "Not a PGX2PANEL or A PANEL2PGX message"},
        {"word with no class", Frame(kReplyFrame, 0xBE06, QByteArray()), "Unknown or Unmanaged Message"},
        {"foreign word", Frame(kReplyFrame, 0x1234, QByteArray()), "Unknown or Unmanaged Message"},
        {"no word at all", PalvoMessage(kReplyFrame, 0).getRaw(false), "Unknown or Unmanaged Message"},
        {"error sent to the panel", Frame(kRequestFrame, 0xBE5A, Hex("00")),
         "impossible to create an Error message to be sent to the panel"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Thrown([&] { TZirvanderMsgFactory::CreateZirvanderMsgFromRaw(c.raw, false, true); }), c.error)
            << c.name;
}

TEST(ZirvanderPageCheck, SizeAndCheckByteRules)
{
    // The 63 ones sum to 63. The complemented page ends in 0xC1, so the whole page sums to 0
    // modulo 256, while the plain page ends in the sum itself, 63.
    QByteArray zeroSum(64, char(0x01));
    zeroSum[63] = char(0xC1);
    QByteArray plainSum(64, char(0x01));
    plainSum[63] = char(63);
    QByteArray broken = zeroSum;
    broken[10] = char(0x02);

    struct Case {
        const char *name;
        QByteArray payload;
        int size;
        bool check;
        bool complemented;
        QString error; // empty: the page passes
    };
    // The payload length must equal size even when no check is asked for. A size-0 page with a
    // check has no check byte to test, so it fails.
    const Case cases[] = {
        {"complemented sum", zeroSum, 64, true, true, ""},
        {"complemented sum, one byte changed", broken, 64, true, true, "Wrong Page checksum"},
        {"plain sum", plainSum, 64, true, false, ""},
        {"plain sum read as complemented", plainSum, 64, true, true, "Wrong Page checksum"},
        {"no check", broken, 64, false, false, ""},
        {"short page", zeroSum.left(63), 64, true, true, "Wrong Page Size"},
        {"long page", zeroSum + Hex("00"), 64, false, false, "Wrong Page Size"},
        {"empty page with a plain check byte", QByteArray(), 0, true, false, "Wrong Page checksum"},
    };
    for (const Case &c : cases) {
        ZrToPcMsgReadParameter reply;
        ASSERT_TRUE(reply.setFromRaw(ReplyFrame(EZrCmd::READ_PARAMETERS, c.payload), false));
        // A sentinel, so that a failed call can be seen to leave the caller's page unchanged.
        QByteArray page = Hex("EEEE");
        const bool ok = reply.getPageData(page, c.size, c.check, c.complemented);
        EXPECT_EQ(ok, c.error.isEmpty()) << c.name;
        if (ok) {
            EXPECT_EQ(page, c.payload) << c.name;
        } else {
            EXPECT_EQ(reply.lastError(), c.error) << c.name;
            EXPECT_EQ(page, Hex("EEEE")) << c.name; // the caller's page is untouched
        }
    }
}

TEST(ZirvanderPageCheck, LogPageChecksOnlyTheFirstRecord)
{
    // The first 32-byte record holds 0..30 followed by their 8-bit sum: 465 & 0xFF = 209. The rest
    // of the page is FF.
    QByteArray page(256, char(0xFF));
    for (int i = 0; i < 31; ++i)
        page[i] = static_cast<char>(i);
    page[31] = static_cast<char>(ByteSum8(page.constData(), 31));

    ZrToPcMsgReadLog reply = Filled<ZrToPcMsgReadLog>(page, EZrCmd::READ_LOG);
    QByteArray out;
    EXPECT_TRUE(reply.getPageData(out, 256, 32));
    EXPECT_EQ(out, page);
    EXPECT_FALSE(reply.isLastPage());

    QByteArray untouched = Hex("01");
    EXPECT_FALSE(reply.getPageData(untouched, 255, 32)); // wrong size
    // Bytes 0..14 sum to 105, but the 16th byte is 15, so a 16-byte record fails.
    EXPECT_FALSE(reply.getPageData(untouched, 256, 16)); // the 16-byte record does not sum
    EXPECT_FALSE(reply.getPageData(untouched, 256, 0));  // no record to check
    EXPECT_EQ(untouched, Hex("01"));

    // A payload of exactly A5 5A marks the last page, and one more byte makes it an ordinary page.
    EXPECT_TRUE(Filled<ZrToPcMsgReadLog>(Hex("A55A"), EZrCmd::READ_LOG).isLastPage());
    EXPECT_FALSE(Filled<ZrToPcMsgReadLog>(Hex("A55A00"), EZrCmd::READ_LOG).isLastPage());
}

TEST(ZirvanderReplies, VersionAndStatusAccessors)
{
    // Byte 0 is the panel type, followed by nine boards of three bytes each: major, minor, test.
    // Board 8 therefore reads 9, 28 and 48.
    QByteArray ver(29, '\0');
    ver[0] = 35;
    for (int board = 0; board < 9; ++board) {
        ver[1 + 3 * board] = static_cast<char>(board + 1);
        ver[2 + 3 * board] = static_cast<char>(board + 20);
        ver[3 + 3 * board] = static_cast<char>(board + 40);
    }
    const auto v = Filled<ZrToPcMsgReadVer>(ver, EZrCmd::READ_VERSION);
    EXPECT_EQ(v.getPanelType(), 35);
    EXPECT_EQ(v.getMajorVersion(8), 9);
    EXPECT_EQ(v.getMinorVersion(8), 28);
    EXPECT_EQ(v.getTestVersion(8), 48);
    EXPECT_EQ(v.getMajorVersion(9), 1); // out of range reads board 0
    ver[0] = 36;
    // Panel type 35 is kept but 36 reads as 0.
    EXPECT_EQ(Filled<ZrToPcMsgReadVer>(ver, EZrCmd::READ_VERSION).getPanelType(), 0);

    // Each getter reads one bit of the two status bytes; the expected values fix which bit each
    // one reads.
    const auto p = Filled<ZrToPcMsgRtPanel>(Hex("A5 A0"), EZrCmd::RT_PANEL);
    EXPECT_TRUE(p.getAvviso());
    EXPECT_FALSE(p.getAvvisoRete());
    EXPECT_TRUE(p.getGuasto());
    EXPECT_FALSE(p.getGuastoRete());
    EXPECT_FALSE(p.getPreallarme());
    EXPECT_TRUE(p.getPreallarmeRete());
    EXPECT_FALSE(p.getAllarme());
    EXPECT_TRUE(p.getAllarmeRete());
    EXPECT_TRUE(p.getProva());
    EXPECT_FALSE(p.getDisabilitazione());
    EXPECT_TRUE(p.getEventiProva());

    // One status byte per zone, 64 zones.
    QByteArray zones(64, '\0');
    zones[0] = char(0x80);
    zones[5] = char(0x39); // pre-alarm, alarm, double alarm, in test
    zones[63] = char(0x44);
    const auto z = Filled<ZrToPcMsgRtZone>(zones, EZrCmd::RT_ZONE);
    EXPECT_TRUE(z.getInAvviso(0));
    EXPECT_FALSE(z.getInGuasto(0));
    EXPECT_TRUE(z.getInPreallarme(5) && z.getInAllarme(5) && z.getInDoppioAllarme(5) && z.getInProva(5));
    EXPECT_FALSE(z.getDisabilitata(5));
    EXPECT_TRUE(z.getInGuasto(63) && z.getDisabilitata(63));
    EXPECT_FALSE(z.getInAvviso(64)); // beyond the block

    // Byte 0 is the loop status and bytes 1..250 are devices 1..250. Device 0 and device 251 both
    // fall outside that range and read device 1's byte, 0x11.
    QByteArray loopData(251, '\0');
    loopData[0] = 1;
    loopData[1] = 0x11;
    loopData[250] = 0x22;
    const auto l = Filled<ZrToPcMsgRtLoop>(loopData, EZrCmd::RT_LOOP);
    EXPECT_EQ(l.getLoopStatus(), 1);
    EXPECT_EQ(l.getDeviceStatus(250), 0x22);
    EXPECT_EQ(l.getDeviceStatus(251), 0x11);
    EXPECT_EQ(l.getDeviceStatus(0), 0x11);
    EXPECT_EQ(Filled<ZrToPcMsgRtLoop>(Hex("02"), EZrCmd::RT_LOOP).getDeviceStatus(9), 0); // not sent
}

TEST(ZirvanderReplies, BridgeAndActionAccessors)
{
    // Index, target, three bytes of additional data, then the result. When the reply stops after
    // the target, the additional data reads as three zeros.
    const auto a = Filled<ZrToPcRtAction>(Hex("02 01 030405 06"), EZrCmd::RT_ACTION);
    EXPECT_EQ(a.getActionIdx(), 2);
    EXPECT_EQ(a.getTarget(), 1);
    EXPECT_EQ(a.getAdditionalData(), Hex("030405"));
    EXPECT_EQ(a.getResult(), 6);
    EXPECT_EQ(Filled<ZrToPcRtAction>(Hex("0201"), EZrCmd::RT_ACTION).getAdditionalData(), Hex("000000"));

    const auto start = Filled<ZrToPcStartBridgeMode>(Hex("3E0A01"), EZrCmd::START_BRIDGE_MODE);
    EXPECT_EQ(start.getPanelIdx(), '>');
    EXPECT_EQ(start.getPeripheralIdx(), 10);
    EXPECT_EQ(start.getEsito(), 1);
    // The block index is read big-endian from the two bytes after the peripheral.
    const auto data = Filled<ZrToPcBridgeModeData>(Hex("0A0102"), EZrCmd::BRIDGE_MODE_DATA);
    EXPECT_EQ(data.getPeripheralIdx(), 10);
    EXPECT_EQ(data.getBlockIdx(), 0x0102);
    const auto stop = Filled<ZrToPcStopBridgeMode>(Hex("310B02"), EZrCmd::STOP_BRIDGE_MODE);
    EXPECT_EQ(stop.getPanelIdx(), '1');
    EXPECT_EQ(stop.getPeripheralIdx(), 11);
    EXPECT_EQ(stop.getEsitoFinale(), 2);

    const auto prog = Filled<ZrToPcMsgStartPeripheralProgramming>(Hex("06 01 0203"), EZrCmd::PERIPHERAL_PROGRAMMING);
    EXPECT_EQ(prog.Peripheral(), 6);
    EXPECT_EQ(prog.ProgrammingResult(), 1);
    EXPECT_EQ(prog.ErroneousSection(), 0x0203);
    const auto fw = Filled<ZrToPcMsgStopBridgeUpgradePeripheralFirmware>(Hex("06"), EZrCmd::STOP_UPGRADE_FW_PERIPHERAL);
    EXPECT_EQ(fw.PeripheralIdx(), 6);
    EXPECT_EQ(fw.ProgrammingResult(), 0); // absent
    const auto p2 = Filled<ZrToPcMsgStartBridgeUpgradePeripheralFirmwareP2>(Hex("3E01"),
                                                                           EZrCmd::START_BRIDGE_PERIPHERAL_PHASE_2);
    EXPECT_EQ(p2.PanelIdx(), '>');
    EXPECT_EQ(p2.PeripheralIdx(), 1);
    EXPECT_EQ(Filled<ZrToPcMsgStartBridgeRead>(Hex("06"), EZrCmd::START_BRIDGE_READ).PeripheralIdx(), 6);
    EXPECT_EQ(Filled<ZrToPcMsgStopBridgeRead>(Hex("07"), EZrCmd::STOP_BRIDGE_READ).PeripheralIdx(), 7);
}

TEST(ZirvanderReplies, BridgedPeripheralAnswers)
{
    uint8_t type = 0, count = 0;
    uint16_t address = 0;
    // The layout is the leading pair, the request's 16-bit id, then type, 16-bit address and
    // count. A different id, an extra byte or a different leading byte makes the getter return
    // false, and the address output stays 0.
    const auto prog = Filled<ZrToPcMsgPacketBridgeRead>(Hex("8009 0102 03 1F40 20"), EZrCmd::PACKET_BRIDGE_READ);
    EXPECT_FALSE(prog.GetPstnCmdProgDataResponse(0x0103, type, address, count));
    EXPECT_EQ(address, 0);
    ASSERT_TRUE(prog.GetPstnCmdProgDataResponse(0x0102, type, address, count));
    EXPECT_EQ(type, 3);
    EXPECT_EQ(address, 0x1F40);
    EXPECT_EQ(count, 0x20);
    EXPECT_FALSE(Filled<ZrToPcMsgPacketBridgeRead>(Hex("8009 0102 03 1F40 2000"), EZrCmd::PACKET_BRIDGE_READ)
                     .GetPstnCmdProgDataResponse(0x0102, type, address, count));
    EXPECT_FALSE(Filled<ZrToPcMsgPacketBridgeRead>(Hex("0009 0102 03 1F40 20"), EZrCmd::PACKET_BRIDGE_READ)
                     .GetPstnCmdProgDataResponse(0x0102, type, address, count));

    QByteArray bytes = Hex("99");
    // After the leading pair comes the 16-bit address and then the data. A different address
    // leaves bytes unchanged, and a reply too short to hold the address is refused.
    const auto read = Filled<ZrToPcMsgPacketBridgeRead>(Hex("800B 1F40 AABBCC"), EZrCmd::PACKET_BRIDGE_READ);
    EXPECT_FALSE(read.GetPstnCmdEepromReadResponse(0x1F41, bytes));
    EXPECT_EQ(bytes, Hex("99"));
    ASSERT_TRUE(read.GetPstnCmdEepromReadResponse(0x1F40, bytes));
    EXPECT_EQ(bytes, Hex("AABBCC"));
    EXPECT_FALSE(Filled<ZrToPcMsgPacketBridgeRead>(Hex("800B1F"), EZrCmd::PACKET_BRIDGE_READ)
                     .GetPstnCmdEepromReadResponse(0x1F00, bytes));
}

TEST(ZirvanderReplies, PanelErrorTexts)
{
    const char *const texts[27] = {
        "ZRQ:[0x00] Wrong Frame Start",
        "ZRQ:[0x01] First Length Byte differs from 0",
        "ZRQ:[0x02] Wrong Lenght",
        "ZRQ:[0x03] Not a BE Command",
        "ZRQ:[0x04] Wrong Palvo Checksum",
        "ZRQ:[0x05] Wrong Programming Page Checksum",
        "ZRQ:[0x06] Wrong Loop Index",
        "ZRQ:[0x07] Wrong Device Index",
        "ZRQ:[0x08] Wrong Zone Idx",
        "ZRQ:[0x09] Wrong 1stB PGX2PNL",
        "ZRQ:[0x0A] Wrong 2ndB PGX2PNL",
        "ZRQ:[0x0B] Wrong Peripheral Idx Firmware Upgrade",
        "ZRQ:[0x0C] No answer from peripheral",
        "ZRQ:[0x0D] Panel already at Level 3",
        "ZRQ:[0x0E] Wrong Output Index",
        "ZRQ:[0x0F] Wrong Language Index",
        "ZRQ:[0x10] Wrong Strings Page Index",
        "ZRQ:[0x11] Peripheral Firmware Upgrade not started",
        "ZRQ:[0x12] Wrong Options Page Index",
        "ZRQ:[0x13] Wrong Real Time Data Index",
        "ZRQ:[0x14] Wrong Panel Index",
        "ZRQ:[0x15] Wrong Baud Rate",
        "ZRQ:[0x16] Wrong Daylight Saving Time Page Index",
        "ZRQ:[0x17] Wrong User Interface Command Code",
        "ZRQ:[0x18] Wrong Installer Code",
        "ZRQ:[0x19] Wrong Command",
        "ZRQ:[0x1A] Panel already at level 2",
    };
    // Codes 0..26 map to fixed texts that carry the code as two hex digits and end with CRLF.
    for (int code = 0; code < 27; ++code) {
        const auto e = Filled<ZrToPcMsgError>(QByteArray(1, static_cast<char>(code)), EZrCmd::ERROR_MSG);
        EXPECT_EQ(static_cast<int>(e.getErrorCode()), code);
        EXPECT_EQ(e.getErrorString(), QString::fromLatin1(texts[code]) + "\r\n");
    }
    // Any code above 26, such as 0x1B or 0xFF, gives the Unknown Error text.
    EXPECT_EQ(Filled<ZrToPcMsgError>(Hex("1B"), EZrCmd::ERROR_MSG).getErrorString(), "ZRQ:[0x1B] Unknown Error\r\n");
    EXPECT_EQ(Filled<ZrToPcMsgError>(Hex("FF"), EZrCmd::ERROR_MSG).getErrorString(), "ZRQ:[0xFF] Unknown Error\r\n");
    EXPECT_EQ(static_cast<int>(Filled<ZrToPcMsgError>(Hex("18"), EZrCmd::ERROR_MSG).getErrorCode()),
              static_cast<int>(EZrErrorMessageCode_Type::emcWRONG_INSTALLER_CODE));
}

TEST(ZirvanderCommandNames, NamedWordsAndTheRest)
{
    // Named words include both ends of the table. 0xBE20 passes the base word check but has no
    // name, and 0 gets the same text.
    EXPECT_EQ(GetZirvanderCmdName(0xBE00), "READ");
    EXPECT_EQ(GetZirvanderCmdName(0xBE0B), "START_UPGRADE_FW_PERIPHERAL_PHASE_1");
    EXPECT_EQ(GetZirvanderCmdName(0xBE17), "BAUD_RATE_CHANGE");
    EXPECT_EQ(GetZirvanderCmdName(0xBE1F), "RT_ACTION");
    EXPECT_EQ(GetZirvanderCmdName(0xBE5A), "ERROR_MSG");
    EXPECT_EQ(GetZirvanderCmdName(0xBE20), "Unknown Message");
    EXPECT_EQ(GetZirvanderCmdName(0), "Unknown Message");
}
