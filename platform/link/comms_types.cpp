/*
 * Maps a baud-rate enumerator to bits per second through a table indexed by its value, and a link
 * kind to its display name.
 */
#include "platform/link/comms_types.h"

namespace halvec {

int BaudRateValue(TBaudRate rate)
{
    static constexpr int kRates[] = {110,   300,   600,   1200,   2400,   4800,   9600,   14400,
                                     19200, 38400, 57600, 115200, 256000, 230400, 460800, 921600};
    const auto i = static_cast<unsigned>(rate);
    // A value cast in from outside the enumeration gives 0; br256000 (value 12) gives 256000.
    return i < std::size(kRates) ? kRates[i] : 0;
}

QString CommChanTypeToText(EcommChanType type)
{
    switch (type) {
    case cctNONE: return QStringLiteral("NONE");
    case cctSERIAL: return QStringLiteral("SERIAL");
    case cctTCP: return QStringLiteral("TCP");
    case cctUSB: return QStringLiteral("USB");
    }
    return QStringLiteral("ENUM NOT SET");
}

} // namespace halvec
