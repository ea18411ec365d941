#pragma once

// Whether a request may be sent again after an attempt whose answer never arrived whole.
// Such an attempt may well have been carried out by the panel: only a request whose second
// delivery leaves the panel as the first one did may be repeated then. The reasons are
// written beside the table in retry_safety.cpp.

#include "family/exchange/mm_error_code.h"

#include "platform/link/palvo_message.h"
#include "platform/link/zirvander_message.h"

namespace zrc {

// True for the codes of an attempt whose request may have reached the panel and been
// carried out although no usable answer came back. A send that failed, a channel that did not
// open, the panel's error reply and a refusal (NACK) all mean nothing was carried out.
bool RequestMayHaveBeenCarriedOut(EmmErrorCode code);

// A panel command: by its command word (and, for the log, by its request byte).
bool RequestSafeToRepeat(const halvec::ZirvanderMessage &request);
// A generic link message to the IP board: by its frame command.
bool RequestSafeToRepeat(const halvec::PalvoMessage &request);

} // namespace zrc
