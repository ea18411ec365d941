#pragma once

// Whether an installation is worked by the installer or by the site's user. The family's
// installation answers it; the panel check asks it of the installation that holds the panel.

#include "platform/model/named.h"
#include "platform/panel_enums.h"

namespace zrc {

class IZRWorkingModeSource
{
public:
    virtual ~IZRWorkingModeSource() = default;
    virtual halvec::EWorkingMode WorkingMode() const = 0;
};

// The mode of the installation that owns the panel. A panel whose owner cannot tell is taken
// as worked by the installer, the mode that checks the installer code.
halvec::EWorkingMode WorkingModeOf(const halvec::TNamed *panel);

} // namespace zrc
