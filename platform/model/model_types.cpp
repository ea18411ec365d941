/*
 * Turns stored network-role and communicator numbers into display text; an unknown number gets a
 * marker that still shows it.
 */
#include "platform/model/model_types.h"

namespace halvec {

namespace {

QString enumNotSet(int value)
{
    return QStringLiteral("ENUM not set(%1)").arg(value);
}

} // namespace

QString PanelNetTypeToText(int value)
{
    if (value == 0)
        return QStringLiteral("MASTER");
    // 3 gives "CLIENT_3"; 8 or -1 give "ENUM not set(8)" or "ENUM not set(-1)".
    if (value >= 1 && value <= 7)
        return QStringLiteral("CLIENT_%1").arg(value);
    return enumNotSet(value);
}

QString PanelCommunicatorTypeToText(int value)
{
    switch (value) {
    case 0:
        return QStringLiteral("NONE");
    case 1:
        return QStringLiteral("PSTN");
    case 2:
        return QStringLiteral("IP");
    default:
        return enumNotSet(value);
    }
}

} // namespace halvec
