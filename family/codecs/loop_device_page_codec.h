#pragma once

// The pages of one loop device: its programming (the 256-byte block of the ZR652, ZR674 and
// ZR687, the 64-byte short page of the ZR640) and its labels (a 256-byte block on every
// model, with a layout of its own on the ZR640). The caller builds the device of the model
// the page names before decoding into it.

#include "family/devices/zr_loop_device.h"

#include "platform/model/halvec_panel.h"

#include <QByteArray>

namespace zrc {

// A null device gives the page of an empty address.
QByteArray EncodeLoopDevicePage(const TZRLoopDevice *device);
// False, with the device untouched, for a page of another size, a wrong check byte, a page
// of another device model, or a detector threshold that names no sensitivity.
bool DecodeLoopDevicePage(TZRLoopDevice &device, const QByteArray &page);
// Why DecodeLoopDevicePage refuses a page, for a caller that names the cause; None for a page
// it takes.
enum class TLoopDevicePageFault { None, SizeOrCheckByte, OtherModel, UnknownSensitivity };
TLoopDevicePageFault LoopDevicePageFault(const TZRLoopDevice &device, const QByteArray &page);

QByteArray EncodeLoopDeviceShortPage(const TZRLoopDevice *device);
bool DecodeLoopDeviceShortPage(TZRLoopDevice &device, const QByteArray &page);

QByteArray EncodeLoopDeviceLabelsBlock(const TZRLoopDevice *device);
bool DecodeLoopDeviceLabelsBlock(TZRLoopDevice &device, const QByteArray &block);

QByteArray EncodeLoopDeviceLabels(const TZRLoopDevice *device);
bool DecodeLoopDeviceLabels(TZRLoopDevice &device, const QByteArray &page);

// The device at a 1-based address of a logic loop, null when the address is empty. Throws
// EProgramError for a logic loop or an address the panel does not have.
TZRLoopDevice *LoopDeviceAt(const halvec::THalvecPanel &panel, int logicLoopIdx, int address);

} // namespace zrc
