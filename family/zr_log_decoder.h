#pragma once

// Turns one panel log entry into the ten texts of a row of the log view, read against the
// panel's configuration (loops, devices, zones) and never changing it. The ZR640 and the
// ZR652 family (ZR652, ZR674, ZR687) word their rows differently; the panel models call the
// decoder of their dialect. Application texts come from the language manager given (their
// English wording, or nothing for a numbered text, without one); panel texts from the
// panel's text mapper. Numbers, dates and times follow the default locale.

#include "family/zr_panel.h"

#include "platform/model/log_entry.h"

namespace halvec {
class TlanguageMngr;
}

namespace zrc {

// Text 0 class, 1 description, 2 originating panel, 3 loop, 4 device, 5 mode or input style,
// 6 threshold or channel, 7 zone, 8 date, 9 time (8 and 9 stay empty on the ZR640).
// False for a null entry and for a record that fails its check byte or is too short for the
// layout; such a record gets every text emptied and text 1 saying what is wrong with it.
bool DecodeZR640LogEvent(const TZRPanel &panel, const halvec::TlanguageMngr *lang, const halvec::TLogEntry *event,
                         TLogEventTexts &texts);
bool DecodeZR652LogEvent(const TZRPanel &panel, const halvec::TlanguageMngr *lang, const halvec::TLogEntry *event,
                         TLogEventTexts &texts);

// Whether the entry records the clearing of the log: a generic event at panel level (loop 254
// or 255) with code 300. False for a damaged record; throws EProgramError
// "<panel class>.IsClearLogEvent nil event parameter" for a null entry.
bool IsClearLogEventOf(const TZRPanel &panel, const halvec::TLogEntry *event);

} // namespace zrc
