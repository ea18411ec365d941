#pragma once

// What the exchange engine reads of its owner panel for every exchange. The panel class
// implements it; tests implement it with a few fields.

#include "platform/panel_enums.h"

#include <cstdint>
#include <optional>

namespace halvec {
class TNamed;
}

namespace zrc {

class TZR640IP;

class IZRMessageManagerPanel
{
public:
    virtual ~IZRMessageManagerPanel() = default;
    // The panel as the owner of the engine in the model tree.
    virtual halvec::TNamed *PanelAsOwner() = 0;
    // The board port of the panel's IP communicator; nothing when the panel has none.
    virtual std::optional<int> IpBoardPort() const = 0;
    // The panel's role in its network: 0 master, 1-7 clients.
    virtual uint8_t PanelNetworkRole() const = 0;
    // The address that names the panel in its requests ('>' for the master, '1'..'7').
    virtual uint8_t PanelAddress() const = 0;
    // The panel's IP communicator, whose settings the IP-board operations read and write;
    // null when the panel has none.
    virtual TZR640IP *IpCommunicator() { return nullptr; }
    // The panel's model, for the timings that differ between models.
    virtual halvec::Epanel_Type PanelModel() const { return halvec::Epanel_Type::ptNONE; }
};

} // namespace zrc
