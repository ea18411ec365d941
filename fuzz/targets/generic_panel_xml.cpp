// The generic panel's reader over a panel with parts in every array, as a model constructor
// leaves it.

#include "fuzz/targets/xml_support.h"

#include "platform/model/halvec_panel.h"

ZRC_FUZZ_TARGET(generic_panel_xml)
{
    halvec::THalvecPanel panel(QStringLiteral("P"), nullptr, 0, 2, 64, 8, 2, 2, 2, 10, 2, 5, 46);
    zrc::fuzz::ReadAndWriteBack(data, size, panel);
}
