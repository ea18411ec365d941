#pragma once

// The family's reading of a panel log record: 16 bytes on the ZR640, 32 on the other models,
// the last byte being the 8-bit sum of those before it.

#include "platform/model/log_entry.h"
#include "platform/panel_enums.h"

#include <QDateTime>

namespace zrc {

class TZr640LogEntry : public halvec::TLogEntry
{
public:
    using halvec::TLogEntry::TLogEntry;

    // Each accessor throws EProgramError "Entry not valid" when the record fails its check.
    uint8_t Centrale() const;
    uint8_t Loop() const;
    uint8_t Address() const;
    uint8_t OriginatorDesc() const;
    uint8_t ClasseRaw() const;
    // evcNONE for a class byte above 79.
    halvec::E_LogEvtClass_Type Classe() const;
    // The 11-bit event code.
    uint16_t CodiceEvento() const;
    uint8_t OriginatorTypeRaw() const;
    halvec::E_LogEvtSource_Type OriginatorType() const;
    uint8_t Modo() const;
    uint8_t Soglia() const;
    // The panel's wall-clock time, kept as UTC so that no local rule shifts it; 1 January
    // 1900 00:00 when the stored date or time is impossible.
    QDateTime TimeTag() const;
    uint16_t Zona() const;
    // The physical loop (from 0) of the device that logged a 32-byte record.
    uint8_t GetPhisicalLoopIdx() const;

    // The same reading of any log entry's bytes.
    static uint8_t ByteOf(const halvec::TLogEntry &entry, int pos);

    const char *ClassName() const override { return "TZr640LogEntry"; }

private:
    uint8_t At(int pos) const;
};

// The originator type of a raw byte; evsNONE for a byte without one.
halvec::E_LogEvtSource_Type LogSourceFromRaw(uint8_t raw);

} // namespace zrc
