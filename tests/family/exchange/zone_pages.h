#pragma once

// Zone pages on the simulated panel, as the exchange tests of the answers' order look at them.

#include "family/codecs/zone_page_codec.h"

#include "tests/family/exchange/transfer_rig.h"
#include "tests/sim/simulated_panel.h"

#include <QByteArray>

#include <algorithm>
#include <limits>
#include <vector>

namespace zrc::test {

inline constexpr uint8_t kZonePageKind = 2;

// The page address (kind, zone high, zone low) that a zone's requests begin with.
inline QByteArray ZonePageAddress(int zone)
{
    QByteArray address;
    address.append(char(kZonePageKind));
    address.append(char(zone >> 8));
    address.append(char(zone & 0xFF));
    return address;
}

// The zones (up to `last`) whose page on the simulated panel differs from what the model
// encodes.
inline std::vector<int> ZonesOutOfStep(TransferRig &rig, int last = std::numeric_limits<int>::max())
{
    std::vector<int> wrong;
    for (int z = 1; z <= std::min<int>(last, rig.panel.ZONES_NUM()); ++z) {
        if (rig.Page(kZonePageKind, uint8_t(z >> 8), uint8_t(z)) != EncodeZonePage(rig.panel, z))
            wrong.push_back(z);
    }
    return wrong;
}

// The requests of one command word about one zone.
inline int ZoneRequests(const TransferRig &rig, uint16_t word, int zone)
{
    int n = 0;
    for (const auto &request : rig.Requests(word))
        n += request.payload.startsWith(ZonePageAddress(zone)) ? 1 : 0;
    return n;
}

} // namespace zrc::test
