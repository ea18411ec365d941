#include "family/exchange/zr_message_manager.h"

// NOT BUILT YET: the real-time and log reads need the real-time and log page codecs. Until
// they exist each read fails at once, without touching the channel, so a poll cycle ends at
// its first read and says why.

namespace zrc {

namespace {

bool NotBuiltYet(QString &detail, EmmErrorCode &errorCode)
{
    errorCode = mmeCommunication_Aborted;
    detail = QStringLiteral("Real-time reads are not available yet");
    return false;
}

} // namespace

bool TZRMessageManager::ReadRtPanelStatus(EmmErrorCode &errorCode, bool)
{
    return NotBuiltYet(AdditionalErrorInfo, errorCode);
}

bool TZRMessageManager::ReadRtZoneStatus(uint8_t, EmmErrorCode &errorCode, bool)
{
    return NotBuiltYet(AdditionalErrorInfo, errorCode);
}

bool TZRMessageManager::ReadRtLogicalLoopStatus(int, EzrRtLoopStsParam_Type, EmmErrorCode &errorCode, bool)
{
    return NotBuiltYet(AdditionalErrorInfo, errorCode);
}

bool TZRMessageManager::ReadLogData(uint8_t, EmmErrorCode &errorCode, bool, const halvec::TProgressEvent &)
{
    return NotBuiltYet(AdditionalErrorInfo, errorCode);
}

} // namespace zrc
