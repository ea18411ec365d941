// The communication channel's settings as an installation file keeps them.

#include "fuzz/targets/xml_support.h"

#include "platform/link/communication_channel.h"

ZRC_FUZZ_TARGET(channel_xml)
{
    // The ports of a machine without serial ports: reading never depends on what is plugged in.
    static const bool noPorts = [] {
        halvec::TCommunicationChannel::SetSerialPortLister([] { return std::vector<halvec::SSerialPortInfo>{}; });
        return true;
    }();
    (void)noPorts;
    halvec::TCommunicationChannel channel;
    zrc::fuzz::ReadAndWriteBack(data, size, channel);
}
