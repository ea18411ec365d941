#pragma once

// The answers of a panel of the family. Each reply is created empty, expects its own command
// word and a minimum payload, and is filled by setFromRaw. Accessors read 0 for a payload byte
// the panel did not send.

#include "platform/link/zirvander_message.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace halvec {

class ZrToPcMsgReadVer : public ZirvanderMessage
{
public:
    static constexpr int kBoards = 9;

    ZrToPcMsgReadVer();
    // The brand and model code; 0 for a code of 36 or more.
    uint8_t getPanelType() const;
    // board 0..8; any other index reads board 0.
    uint8_t getMajorVersion(int board) const;
    uint8_t getMinorVersion(int board) const;
    uint8_t getTestVersion(int board) const;
};

class ZrToPcMsgReadParameter : public ZirvanderMessage
{
public:
    ZrToPcMsgReadParameter();
};

class ZrToPcMsgWriteSinglePage : public ZirvanderMessage
{
public:
    ZrToPcMsgWriteSinglePage();
};

class ZrToPcMsgWriteBlockPage : public ZirvanderMessage
{
public:
    ZrToPcMsgWriteBlockPage();
};

class ZrToPcMsgWritingEnd : public ZirvanderMessage
{
public:
    ZrToPcMsgWritingEnd();
};

class ZrToPcMsgReadLog : public ZirvanderMessage
{
public:
    ZrToPcMsgReadLog();

    using ZirvanderMessage::getPageData;
    // Hands out the payload as a log page of SizePagina bytes when its size is right and the
    // first event record ends in the 8-bit sum of its other bytes. The records after the
    // first are not checked: an unused record is 0xFF-filled.
    bool getPageData(QByteArray &receivedLogDataPage, int SizePagina, uint8_t singleEventLength) const;
    // The panel answers exactly A5 5A when no log page is left.
    bool isLastPage() const;
};

class ZrToPcMsgBridgeDataToPeripheral : public ZirvanderMessage
{
public:
    ZrToPcMsgBridgeDataToPeripheral();
};

class ZrToPcMsgStopBridgeUpgradePeripheralFirmware : public ZirvanderMessage
{
public:
    ZrToPcMsgStopBridgeUpgradePeripheralFirmware();
    uint8_t PeripheralIdx() const;
    uint8_t ProgrammingResult() const;
};

class ZrToPcMsgFactoryReset : public ZirvanderMessage
{
public:
    ZrToPcMsgFactoryReset();
};

class ZrToPcMsgStartBridgeRead : public ZirvanderMessage
{
public:
    ZrToPcMsgStartBridgeRead();
    uint8_t PeripheralIdx() const;
};

class ZrToPcMsgPacketBridgeRead : public ZirvanderMessage
{
public:
    ZrToPcMsgPacketBridgeRead();
    // The bridged PROG_DATA_REPLY for AskedSectionNumber: exactly 80 09, section, data type,
    // memory address, byte count.
    bool GetPstnCmdProgDataResponse(uint16_t AskedSectionNumber, uint8_t &DataType, uint16_t &EepromAddress,
                                    uint8_t &NumBytes) const;
    // The bridged EEPROM_READ_REPLY for AskedEepromAddress: 80 0B, address, the bytes read.
    bool GetPstnCmdEepromReadResponse(uint16_t AskedEepromAddress, QByteArray &responseData) const;
};

class ZrToPcMsgStopBridgeRead : public ZirvanderMessage
{
public:
    ZrToPcMsgStopBridgeRead();
    uint8_t PeripheralIdx() const;
};

class ZrToPcMsgStartPeripheralProgramming : public ZirvanderMessage
{
public:
    ZrToPcMsgStartPeripheralProgramming();
    uint8_t Peripheral() const;
    uint8_t ProgrammingResult() const;
    uint16_t ErroneousSection() const;
};

class ZrToPcMsgUpdateLanguageDisplay : public ZirvanderMessage
{
public:
    ZrToPcMsgUpdateLanguageDisplay();
};

class ZrToPcMsgRtLoop : public ZirvanderMessage
{
public:
    ZrToPcMsgRtLoop();
    uint8_t getLoopStatus() const;
    // The datum of the device at DevAddr 1..250; any other address reads address 1.
    uint8_t getDeviceStatus(int DevAddr) const;
};

class ZrToPcMsgRtLoopDevice : public ZirvanderMessage
{
public:
    ZrToPcMsgRtLoopDevice();
    // No operation asks for this reply; it carries no interpreted state.
    uint8_t getLoopDeviceStatus() const { return 0; }
};

class ZrToPcMsgRtPanel : public ZirvanderMessage
{
public:
    ZrToPcMsgRtPanel();
    bool getAvviso() const;
    bool getAvvisoRete() const;
    bool getGuasto() const;
    bool getGuastoRete() const;
    bool getPreallarme() const;
    bool getPreallarmeRete() const;
    bool getAllarme() const;
    bool getAllarmeRete() const;
    bool getProva() const;
    bool getDisabilitazione() const;
    bool getEventiProva() const;
};

// One state byte per zone of the block asked; z is the index within the block.
class ZrToPcMsgRtZone : public ZirvanderMessage
{
public:
    static constexpr int kZonesPerBlock = 64;

    ZrToPcMsgRtZone();
    bool getInAvviso(int z) const;
    bool getInGuasto(int z) const;
    bool getInPreallarme(int z) const;
    bool getInAllarme(int z) const;
    bool getInDoppioAllarme(int z) const;
    bool getDisabilitata(int z) const;
    bool getInProva(int z) const;
};

class ZrToPcMsgKeypadCmd : public ZirvanderMessage
{
public:
    ZrToPcMsgKeypadCmd();
};

class ZrToPcMsgStartBridgeUpgradePeripheralFirmwareP2 : public ZirvanderMessage
{
public:
    ZrToPcMsgStartBridgeUpgradePeripheralFirmwareP2();
    uint8_t PanelIdx() const;
    uint8_t PeripheralIdx() const;
};

class ZrToPcStartBridgeMode : public ZirvanderMessage
{
public:
    ZrToPcStartBridgeMode();
    uint8_t getPanelIdx() const;
    uint8_t getPeripheralIdx() const;
    uint8_t getEsito() const;
};

class ZrToPcBridgeModeData : public ZirvanderMessage
{
public:
    ZrToPcBridgeModeData();
    uint8_t getPeripheralIdx() const;
    uint16_t getBlockIdx() const;
};

class ZrToPcStopBridgeMode : public ZirvanderMessage
{
public:
    ZrToPcStopBridgeMode();
    uint8_t getPanelIdx() const;
    uint8_t getPeripheralIdx() const;
    uint8_t getEsitoFinale() const;
};

class ZrToPcRtAction : public ZirvanderMessage
{
public:
    ZrToPcRtAction();
    uint8_t getActionIdx() const;
    uint8_t getTarget() const;
    // Always 3 bytes.
    QByteArray getAdditionalData() const;
    uint8_t getResult() const;
};

class ZrToPcMsgError : public ZirvanderMessage
{
public:
    ZrToPcMsgError();
    EZrErrorMessageCode_Type getErrorCode() const;
    // The panel's own wording of the code, followed by CR LF. Texts are shown to peers as they
    // are, misspellings included.
    QString getErrorString() const;
};

} // namespace halvec
