#include "family/exchange/zr_message_manager.h"

#include "family/codecs/options_page_codec.h"
#include "family/zr_panel.h"

// Taking the panel's identity from its options block, for an installation that is to follow
// the panel it talks to.

namespace zrc {

bool TZRMessageManager::ReadPanelId(EmmErrorCode &errorCode)
{
    errorCode = mmeNONE;
    if (!NeedZrPanel(errorCode))
        return false;
    TZRPanel &panel = *ZrPanel();
    // The ZR640's page carries no identity: there is nothing to read.
    if (panel.PanelType() != halvec::Epanel_Type::ptZR652 && panel.PanelType() != halvec::Epanel_Type::ptZR674 &&
        panel.PanelType() != halvec::Epanel_Type::ptZR687)
        return true;
    const QString badBlock = QStringLiteral("Reading Panel ID");
    const TmmErrorCodeSet noRetry = {mmeWRONG_PAGE_CHECKSUM, mmeTIMED_OUT, mmeWRONG_PANEL_NET_TYPE,
                                     mmeWRONG_INSTALLER_PASSWORD};
    const bool ok = ReadPageAttempts(EzrProgrammingPage_Type::ppPANEL_OPTIONS, 0, 0, OptionsPageSize(), true,
                                     errorCode, true, {}, noRetry, badBlock,
                                     [&](const QByteArray &block, EmmErrorCode &code) {
                                         if (DecodePanelIdFromOptionsBlock(panel, block))
                                             return true;
                                         code = mmeWRONG_PAGE_CHECKSUM;
                                         AdditionalErrorInfo = badBlock;
                                         return false;
                                     });
    CloseChannel();
    return ok;
}

} // namespace zrc
