#pragma once

// The command layer of the panel family inside Palvo frames: requests travel in frames of
// command PC_TO_PANEL, answers in PANEL_TO_PC, and the data of both begins with a 16-bit
// panel command word.

#include "platform/link/palvo_message.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace halvec {

enum class EZrCmd : uint16_t {
    READ = 0xBE00,
    READ_VERSION = 0xBE01,
    READ_PARAMETERS = 0xBE02,
    WRITE_SINGLE_PAGE = 0xBE03,
    WRITE_BLOCK_PAGE = 0xBE04,
    WRITING_END = 0xBE05,
    STATUS_REQUEST = 0xBE06,
    USER_ACTION = 0xBE07,
    READ_LOG = 0xBE08,
    FW_UPGRADE = 0xBE09,
    ACTIVATE_BRIDGE_PERIPHERAL = 0xBE0A,
    START_UPGRADE_FW_PERIPHERAL_PHASE_1 = 0xBE0B,
    STOP_UPGRADE_FW_PERIPHERAL = 0xBE0C,
    FACTORY_DEFAULTS = 0xBE0D,
    START_BRIDGE_READ = 0xBE0E,
    PACKET_BRIDGE_READ = 0xBE0F,
    STOP_BRIDGE_READ = 0xBE10,
    PERIPHERAL_PROGRAMMING = 0xBE11,
    UPDATE_DISPLAY_LANGUAGE = 0xBE12,
    RT_LOOP = 0xBE13,
    RT_LOOP_DEVICE = 0xBE14,
    RT_PANEL = 0xBE15,
    RT_ZONE = 0xBE16,
    BAUD_RATE_CHANGE = 0xBE17,
    SESSION_CODE_WRITING = 0xBE18,
    SESSION_CODE_READING = 0xBE19,
    KEYBOARD_COMMAND_SIMULATE = 0xBE1A,
    START_BRIDGE_PERIPHERAL_PHASE_2 = 0xBE1B,
    START_BRIDGE_MODE = 0xBE1C,
    BRIDGE_MODE_DATA = 0xBE1D,
    STOP_BRIDGE_MODE = 0xBE1E,
    RT_ACTION = 0xBE1F,
    ERROR_MSG = 0xBE5A,
};

constexpr uint16_t ZrCmd(EZrCmd cmd) { return static_cast<uint16_t>(cmd); }

enum class EzrPeripheral_Type : uint8_t {
    ptMAIN_CTRLR = 0,
    ptLOOP_CTRLR = 1,
    ptUSER_INTERFACE = 2,
    ptEXPANSION_1 = 3,
    ptEXPANSION_2 = 4,
    ptEXPANSION_3 = 5,
    ptPSTN = 6,
    ptGSM = 7,
    ptETHERNET = 8,
    ptAUXILIARY = 9,
    ptREPEATER = 10,
    ptMFI = 11,
};

// The datum an RT_LOOP request asks of every device of a loop.
enum class EzrRtLoopStsParam_Type : uint8_t {
    rtlscSTATO_DISPOSITIVO = 0,
    rtlscINP1 = 1,
    rtlscINP2 = 2,
    rtlscINP3 = 3,
    rtlscDIRTY_LEVEL = 4,
    rtlscINP4 = 5,
    rtlscSTATO_ATTIVAZIONE_CANALI_INOUT = 6,
    rtlscSTATO_ABILITAZIONE_DISPOSITIVO = 7,
};

// Loop state, the first byte of an RT_LOOP reply.
enum class EzrRtLoopSts_Type : uint8_t {
    rtlsUNKNOWN = 0,
    rtlsSCANSIONE = 1,
    rtlsRIARMO = 2,
    rtlsPROGRAMMAZIONE_LOCALE = 3,
    rtlsPROGRAMMAZIONE_REMOTA = 4,
    rtlsINIZIALIZZAZIONE = 5,
    rtlsVERIFICA = 6,
    rtlsCANCELLAZIONE_LOG = 7,
};

enum class EzrRtKeyboardCommand_Type : uint8_t {
    rtkcNONE = 0,
    rtkcTACITAZIONE = 1,
    rtkcRICOGNIZIONE = 2,
    rtkcTACITA_BUZZER = 3,
    rtkcRIARMO = 4,
    rtkcEVACUAZIONE = 5,
};

// Codes of the panel's error reply. A panel may send a code outside this list; the value is
// kept as received.
enum class EZrErrorMessageCode_Type : uint8_t {
    emcWRONG_FRAME_START = 0,
    emcFIRST_LENGTH_BYTE_NOT_ZERO = 1,
    emcWRONG_LENGTH = 2,
    emcNOT_A_BE_CMD = 3,
    emcWRONG_PALVO_CKSUM = 4,
    emcWRONG_PAGE_CKSUM = 5,
    emcWRONG_LOOP_IDX = 6,
    emcWRONG_DEVICE_IDX = 7,
    emcWRONG_ZONE_IDX = 8,
    emcWRONG_1STB_PGX2PNL = 9,
    emcWRONG_2NDB_PGX2PNL = 10,
    emcWRONG_PERI_IDX_FW_UPGRADE = 11,
    emcNO_ANSWER_FROM_PERIPHERAL = 12,
    emcPANEL_ALREADY_AT_LEVEL_3 = 13,
    emcWRONG_OUTPUT_IDX = 14,
    emcWRONG_LANGUAGE_IDX = 15,
    emcWRONG_STRINGS_PAGE_IDX = 16,
    emcPERI_FW_UPGRADE_NOT_STARTED = 17,
    emcWRONG_OPTIONS_PAGE_IDX = 18,
    emcWRONG_RT_DATA_IDX = 19,
    emcWRONG_PANEL_IDX = 20,
    emcWRONG_BAUD_RATE = 21,
    emcWRONG_DAYLIGHT_SAVING_TIME_PAGE_IDX = 22,
    emcWRONG_USER_INTERFACE_COMMAND_CODE = 23,
    emcWRONG_INSTALLER_CODE = 24,
    emcWRONG_COMMAND = 25,
    emcPANEL_ALREADY_AT_LEVEL_2 = 26,
};

// Name of a command word as the reply checks print it; "Unknown Message" for any other word.
QString GetZirvanderCmdName(uint16_t cmd);

class ZirvanderMessage : public PalvoMessage
{
public:
    // An empty message: frame command 0, no data, any command word, no length check.
    ZirvanderMessage();

    // Command word a received frame must carry; 0 accepts any word from 0xBE00 to 0xBE5A.
    uint16_t ZrExpectedCmd = 0;
    // Smallest acceptable payload of a received frame; -1 = no check.
    int ZrUnstuffedDataExpectedSize = -1;

    // Command word = data bytes 0-1; 0 when the data holds fewer than 2 bytes.
    uint16_t fieldZrCmd() const;
    void setFieldZrCmd(uint16_t cmd);
    // Payload = data from byte 2. Writing keeps the command word.
    QByteArray fieldZrData() const;
    void setFieldZrData(const QByteArray &payload);

    // Decodes the frame, then checks its command word and payload length.
    bool setFromRaw(const QByteArray &msgRaw, bool stuffed) override;
    // The same checks on a frame already decoded: its command and data become this message's.
    bool setFromFrame(const PalvoMessage &frame);

    // Hands out the payload as a page of SizePagina bytes when it passes the size check and,
    // when asked, the page's check byte: with Cksum8Complementata all bytes sum to 0 modulo
    // 256, otherwise the last byte is the sum of the others. On failure lastError() says which
    // check failed and the caller's page is left alone; showing it is the caller's business.
    bool getPageData(QByteArray &PageToFillWithReceivedData, int SizePagina, bool DoCksum8Check,
                     bool Cksum8Complementata);

protected:
    // A message of frame command palvoCmd whose data is the command word and payloadSize zeros.
    ZirvanderMessage(EpalvoProtocolCmd_Type palvoCmd, EZrCmd zrCmd, int payloadSize);
    // A reply: expects its own word and at least minPayload bytes (-1: no check).
    ZirvanderMessage(EZrCmd replyCmd, int minPayload);

    // The command word and payload length checks of a received frame.
    bool CheckReceivedFields();

    // Payload byte i, or 0 when the panel did not send it.
    uint8_t payloadByte(int i) const;
    uint16_t payloadBE16(int i) const;
    void setPayloadByte(int i, uint8_t value);
    int payloadSize() const;
};

} // namespace halvec
