#pragma once

// The text a panel shows while its screen saver runs: a few lines, each a main and an extra
// part in the panel's character set, with an effect.

#include "platform/model/named.h"
#include "platform/panel_enums.h"

#include <QByteArray>

#include <vector>

namespace zrc {

struct SScreenSaverMsgLine
{
    QByteArray MainLine;
    QByteArray ExtraLine;
    halvec::ELineFX_Type Effects = halvec::ELineFX_Type::lfxNONE;
};

class TScreenSaverMsg : public halvec::TNamedOwned
{
public:
    TScreenSaverMsg(const QString &name, halvec::TNamed *owner, int numLines, int numCharMainLine,
                    int numCharExtraLine);

    int num_lines = 0;
    int num_char_Main_line = 0;
    int num_char_Extra_line = 0;
    // num_lines lines, fixed at creation.
    std::vector<SScreenSaverMsgLine> Lines;

    const char *ClassName() const override { return "TScreenSaverMsg"; }
    // Reads the lines only when the element has no more children than there are lines. The
    // file's counts are taken only up to those the message was created with.
    void FromXmlNode(pugi::xml_node source) override;
    void ToXmlNode(pugi::xml_node dest) const override;

private:
    int FMaxCharMainLine = 0;
    int FMaxCharExtraLine = 0;
};

} // namespace zrc
