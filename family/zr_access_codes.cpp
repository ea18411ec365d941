/*
 * Looks up a factory access code by privilege and 0-based rank in two fixed tables, one for
 * installers and one for users. Any other privilege, a negative rank or a rank past its table's
 * end yields an empty string.
 */
#include "family/zr_access_codes.h"

#include <array>

namespace zrc {

namespace {

constexpr std::array<const char *, 2> kInstallerCodes{"58314", "91354"};
constexpr std::array<const char *, 8> kUserCodes{"52068", "86259", "46982", "70519",
                                                 "59183", "87246", "78402", "89137"};

} // namespace

QString FactoryAccessCode(halvec::EPanelUser_Type privilege, int rank)
{
    if (rank < 0)
        return {};
    if (privilege == halvec::EPanelUser_Type::puINSTALLER && rank < static_cast<int>(kInstallerCodes.size()))
        return QString::fromLatin1(kInstallerCodes[rank]);
    if (privilege == halvec::EPanelUser_Type::puNORMAL && rank < static_cast<int>(kUserCodes.size()))
        return QString::fromLatin1(kUserCodes[rank]);
    return {};
}

} // namespace zrc
