#pragma once

// The requests the program sends to a panel of the family. Each has the payload length its
// command fixes; bytes no argument fills are 0. The argument-less constructors build the
// empty message the reply factory fills from a received frame.

#include "platform/link/zirvander_message.h"

#include <QByteArray>

#include <cstdint>

namespace halvec {

class PcToZrMsgReadVer : public ZirvanderMessage
{
public:
    PcToZrMsgReadVer() = default;
    // panelAddress: '>' for the master, '1'..'7' for clients, or a repeater/MFI network address.
    explicit PcToZrMsgReadVer(uint8_t panelAddress);
};

class PcToZrMsgReadParameter : public ZirvanderMessage
{
public:
    PcToZrMsgReadParameter() = default;
    PcToZrMsgReadParameter(uint8_t PageToRead, uint8_t Param1, uint8_t Param2);
};

class PcToZrMsgWriteSinglePage : public ZirvanderMessage
{
public:
    PcToZrMsgWriteSinglePage() = default;
    // With AddCksum8AsLastByte the last page byte is replaced by the byte that makes the
    // whole page sum to 0 modulo 256.
    PcToZrMsgWriteSinglePage(uint8_t PageToWrite, uint8_t Param1, uint8_t Param2, const QByteArray &page,
                             int SizePagina, bool AddCksum8AsLastByte);
};

class PcToZrMsgWriteBlockPage : public ZirvanderMessage
{
public:
    PcToZrMsgWriteBlockPage() = default;
    PcToZrMsgWriteBlockPage(uint8_t PageToWrite, uint8_t Param1, uint8_t Param2, const QByteArray &page,
                            int SizePagina, bool AddCksum8AsLastByte);
};

class PcToZrMsgWritingEnd : public ZirvanderMessage
{
public:
    PcToZrMsgWritingEnd();
};

class PcToZrMsgReadLog : public ZirvanderMessage
{
public:
    PcToZrMsgReadLog() = default;
    PcToZrMsgReadLog(uint8_t address, uint8_t requestCode);
};

class PcToZrMsgBridgeDataToPeripheral : public ZirvanderMessage
{
public:
    PcToZrMsgBridgeDataToPeripheral() = default;
    explicit PcToZrMsgBridgeDataToPeripheral(const QByteArray &dataToBridge);
};

class PcToZrMsgStopBridgeUpgradePeripheralFirmware : public ZirvanderMessage
{
public:
    PcToZrMsgStopBridgeUpgradePeripheralFirmware() = default;
    explicit PcToZrMsgStopBridgeUpgradePeripheralFirmware(uint8_t peripheral);
};

class PcToZrMsgFactoryReset : public ZirvanderMessage
{
public:
    PcToZrMsgFactoryReset();
};

class PcToZrMsgStartBridgeRead : public ZirvanderMessage
{
public:
    PcToZrMsgStartBridgeRead() = default;
    explicit PcToZrMsgStartBridgeRead(uint8_t PeriphIdx);
};

// A Palvo command for a peripheral behind the panel: 0x80 marks it as bridged, then the
// peripheral's own command and its fields.
class PcToZrMsgPacketBridgeRead : public ZirvanderMessage
{
public:
    PcToZrMsgPacketBridgeRead() = default;
    static PcToZrMsgPacketBridgeRead CreateAsPstnCmdProgDataRequest(uint16_t SectionNumber);
    static PcToZrMsgPacketBridgeRead CreateAsPstnCmdEepromReadRequest(uint16_t EepromAddress, uint8_t BytesToRead);

private:
    explicit PcToZrMsgPacketBridgeRead(int payloadSize);
};

class PcToZrMsgStopBridgeRead : public ZirvanderMessage
{
public:
    PcToZrMsgStopBridgeRead() = default;
    explicit PcToZrMsgStopBridgeRead(uint8_t PeriphIdx);
};

class PcToZrMsgStartPeripheralProgramming : public ZirvanderMessage
{
public:
    PcToZrMsgStartPeripheralProgramming() = default;
    explicit PcToZrMsgStartPeripheralProgramming(EzrPeripheral_Type peripheral);
};

class PcToZrMsgUpdateLanguageDisplay : public ZirvanderMessage
{
public:
    PcToZrMsgUpdateLanguageDisplay() = default;
    // address: the panel's own address, 0 to leave its display alone. repeaters: one byte per
    // repeater, its network address when its display is to change, else 0; at most 8 are sent.
    PcToZrMsgUpdateLanguageDisplay(uint8_t languageSlot, uint8_t address, const QByteArray &repeaters);
};

class PcToZrMsgRtLoop : public ZirvanderMessage
{
public:
    PcToZrMsgRtLoop(uint8_t LoopIdx, EzrRtLoopStsParam_Type Param);
};

class PcToZrMsgRtLoopDevice : public ZirvanderMessage
{
public:
    PcToZrMsgRtLoopDevice(uint8_t LoopIdx, uint8_t DevAddr);
};

class PcToZrMsgRtPanel : public ZirvanderMessage
{
public:
    PcToZrMsgRtPanel() = default;
    explicit PcToZrMsgRtPanel(uint8_t panelAddress);
};

class PcToZrMsgRtZone : public ZirvanderMessage
{
public:
    PcToZrMsgRtZone() = default;
    // Block n holds zones 64n .. 64n + 63.
    PcToZrMsgRtZone(uint8_t panelAddress, uint8_t Zone64BlockNo);
};

class PcToZrMsgKeypadCmd : public ZirvanderMessage
{
public:
    PcToZrMsgKeypadCmd() = default;
    PcToZrMsgKeypadCmd(EzrRtKeyboardCommand_Type CmdIdx, const QByteArray &pwd);
};

class PcToZrMsgStartBridgeUpgradePeripheralFirmwareP2 : public ZirvanderMessage
{
public:
    PcToZrMsgStartBridgeUpgradePeripheralFirmwareP2() = default;
    PcToZrMsgStartBridgeUpgradePeripheralFirmwareP2(uint8_t Panel, EzrPeripheral_Type peripheral);
};

class PcToZrStartBridgeMode : public ZirvanderMessage
{
public:
    PcToZrStartBridgeMode() = default;
    PcToZrStartBridgeMode(uint8_t PanelIdx, EzrPeripheral_Type Peripheral, uint8_t Spare, uint32_t ImageLength);
};

class PcToZrBridgeModeData : public ZirvanderMessage
{
public:
    static constexpr int kBlockSize = 256;

    PcToZrBridgeModeData() = default;
    // The panel index is not part of the message.
    PcToZrBridgeModeData(uint8_t PanelIdx, EzrPeripheral_Type Peripheral, uint16_t BlockIdx, const QByteArray &Block);
};

class PcToZrStopBridgeMode : public ZirvanderMessage
{
public:
    PcToZrStopBridgeMode() = default;
    PcToZrStopBridgeMode(uint8_t PanelIdx, EzrPeripheral_Type Peripheral);
};

class PcToZrRtAction : public ZirvanderMessage
{
public:
    static constexpr int kMaxPasswordLength = 5;

    PcToZrRtAction() = default;
    // Password characters beyond the fifth and additional bytes beyond the third have no room
    // in the fixed 10-byte payload and are not sent.
    PcToZrRtAction(uint8_t ActionIdx, const QByteArray &pwd, uint8_t target, const QByteArray &additionalData);
    // What the acknowledgement names first: the action, the target and the three additional
    // bytes, as sent. Empty for a request the factory made from a received frame.
    QByteArray AcknowledgedIdentity() const;

private:
    int FTargetAt = -1;
};

} // namespace halvec
