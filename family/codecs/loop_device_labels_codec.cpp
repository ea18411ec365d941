/*
 * Writes and reads the labels page of a loop device as 20-byte LCD labels: the device name at 0,
 * then its input channel names, then its output channel names. The block form has four input names
 * from 20 and four output names from 100, with one more slot for the base output name. The ZR640
 * form has three input names from 20 and output names from 80. Bytes no label uses stay 0xFF, and
 * decoding refuses a page that fails SizeAndCheckOk before changing any name.
 */
#include "family/codecs/loop_device_page_codec.h"

#include "family/codecs/loop_device_page_rules.h"
#include "family/codecs/page_fields.h"
#include "family/codecs/programming_pages.h"

#include <algorithm>

namespace zrc {

using namespace pagefields;
using namespace devicepage;
using halvec::ELoopDeviceFamily_Type;

namespace {

constexpr int kLabelWidth = 20;
constexpr int kInputNamesAt = 20;
constexpr int kOutputNamesAt = 100;
constexpr int kMaxInputNames = 4;
constexpr int kMaxOutputNames = 4;
// The ZR640 page has room for three inputs; its outputs follow them.
constexpr int kZr640MaxInputNames = 3;
constexpr int kZr640OutputNamesAt = 80;

QByteArray NewLabelsPage()
{
    // Filled with 0xFF, so every slot a device does not fill keeps that value.
    return QByteArray(kLoopLabelsPageSize, static_cast<char>(0xFF));
}

// Where the base output's name goes, -1 when it has none on the page.
int BaseOutputNameAt(const TZRLoopDevice &d)
{
    if (!d.BaseOutput())
        return -1;
    // A detector's base output name takes the first output slot at 100, and a beacon type's takes
    // the second slot at 120.
    if (d.DeviceFamily() == ELoopDeviceFamily_Type::dfDETECTOR)
        return kOutputNamesAt;
    return IsBeaconWithBaseOutput(TypeOf(d)) ? kOutputNamesAt + kLabelWidth : -1;
}

void PutChannelNames(QByteArray &page, const TZRLoopDevice &d, int inputs, int outputsAt)
{
    // Input n's label starts at 20 + 20 * n, so input 3 is at 80. On the block form it ends at 99,
    // just before the outputs.
    for (int n = 0; n < std::min<int>(d.MAX_INP_CHANNELS(), inputs); ++n)
        if (const TZRInputChannel *input = d.GetInputChannel(n))
            WriteLcdLabel(page, kInputNamesAt + kLabelWidth * n, kLabelWidth, input->name());
    for (int n = 0; n < std::min<int>(d.MAX_OUT_CHANNELS(), kMaxOutputNames); ++n)
        if (const TZROutChannel *out = d.GetOutputChannel(n))
            WriteLcdLabel(page, outputsAt + kLabelWidth * n, kLabelWidth, out->name());
}

void ReadChannelNames(const QByteArray &page, TZRLoopDevice &d, int inputs, int outputsAt)
{
    for (int n = 0; n < std::min<int>(d.MAX_INP_CHANNELS(), inputs); ++n)
        if (TZRInputChannel *input = d.GetInputChannel(n))
            input->setName(ReadLcdLabel(page, kInputNamesAt + kLabelWidth * n, kLabelWidth));
    for (int n = 0; n < std::min<int>(d.MAX_OUT_CHANNELS(), kMaxOutputNames); ++n)
        if (TZROutChannel *out = d.GetOutputChannel(n))
            out->setName(ReadLcdLabel(page, outputsAt + kLabelWidth * n, kLabelWidth));
}

} // namespace

QByteArray EncodeLoopDeviceLabelsBlock(const TZRLoopDevice *device)
{
    QByteArray page = NewLabelsPage();
    if (device) {
        WriteLcdLabel(page, 0, kLabelWidth, device->name());
        PutChannelNames(page, *device, kMaxInputNames, kOutputNamesAt);
        if (const int at = BaseOutputNameAt(*device); at >= 0)
            WriteLcdLabel(page, at, kLabelWidth, device->BaseOutput()->name());
    }
    return Sealed(page);
}

bool DecodeLoopDeviceLabelsBlock(TZRLoopDevice &device, const QByteArray &block)
{
    if (!SizeAndCheckOk(block, kLoopLabelsPageSize))
        return false;
    device.setName(ReadLcdLabel(block, 0, kLabelWidth));
    ReadChannelNames(block, device, kMaxInputNames, kOutputNamesAt);
    if (const int at = BaseOutputNameAt(device); at >= 0)
        device.BaseOutput()->setName(ReadLcdLabel(block, at, kLabelWidth));
    return true;
}

QByteArray EncodeLoopDeviceLabels(const TZRLoopDevice *device)
{
    QByteArray page = NewLabelsPage();
    if (device) {
        WriteLcdLabel(page, 0, kLabelWidth, device->name());
        // ZR640 layout: three inputs, outputs from 80, and no base output name.
        PutChannelNames(page, *device, kZr640MaxInputNames, kZr640OutputNamesAt);
    }
    return Sealed(page);
}

bool DecodeLoopDeviceLabels(TZRLoopDevice &device, const QByteArray &page)
{
    if (!SizeAndCheckOk(page, kLoopLabelsPageSize))
        return false;
    device.setName(ReadLcdLabel(page, 0, kLabelWidth));
    // On this form only IO modules read channel names back, and other devices keep their channel
    // names.
    if (device.DeviceFamily() == ELoopDeviceFamily_Type::dfIO_MOD)
        ReadChannelNames(page, device, kZr640MaxInputNames, kZr640OutputNamesAt);
    return true;
}

} // namespace zrc
