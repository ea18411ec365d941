/*
 * Picks one of three translated sentences by which of the pending port and code are set, putting
 * the port number in where it is set; with neither set it returns an empty string.
 */
#include "pages/panel/board_change_note.h"

#include "ui/app_text.h"

namespace zrc {

QString BoardChangeNote(const TZRPanel::SPendingBoardChange &change)
{
    if (change.port && change.code)
        return CaricaStringa("The IP board takes port %1 and a new code at the next Send").arg(*change.port);
    if (change.port)
        return CaricaStringa("The IP board takes port %1 at the next Send").arg(*change.port);
    if (change.code)
        return CaricaStringa("The IP board takes a new code at the next Send");
    return QString();
}

} // namespace zrc
