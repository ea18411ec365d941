/*
 * Reads the fields of a family log record straight out of the entry's raw bytes. Every accessor
 * goes through ByteOf, which throws when the entry is invalid or the index lies outside the data.
 * Some fields share a byte: byte 3 holds the class in its top five bits and the top three bits of
 * the event code in its low three.
 */
#include "family/zr_log_entry.h"

#include "platform/program_error.h"

namespace zrc {

using halvec::E_LogEvtClass_Type;
using halvec::E_LogEvtSource_Type;

namespace {

// Class bytes 0 to 79 map to classes 1 to 10 through b / 8 + 1; for example, 79 / 8 + 1 = 10.
constexpr uint8_t kLastClassByte = 79;

} // namespace

E_LogEvtSource_Type LogSourceFromRaw(uint8_t raw)
{
    // Both 4 and 9 give evsNETWORK, and any value not listed gives evsNONE.
    switch (raw) {
    case 0: return E_LogEvtSource_Type::evsZONE;
    case 1: return E_LogEvtSource_Type::evsOUTPUT;
    case 4: return E_LogEvtSource_Type::evsNETWORK;
    case 6: return E_LogEvtSource_Type::evsLOOPDEV;
    case 7: return E_LogEvtSource_Type::evsSYSTEM;
    case 8: return E_LogEvtSource_Type::evsCOMMUNICATOR;
    case 9: return E_LogEvtSource_Type::evsNETWORK;
    case 11: return E_LogEvtSource_Type::evsOPTION;
    case 12: return E_LogEvtSource_Type::evsPANEL;
    case 13: return E_LogEvtSource_Type::evsCONVENTIONAL_ZONE;
    case 14: return E_LogEvtSource_Type::evsNAC_FIRE;
    case 15: return E_LogEvtSource_Type::evsUSER;
    case 17: return E_LogEvtSource_Type::evsRELAY_FIRE;
    default: return E_LogEvtSource_Type::evsNONE;
    }
}

uint8_t TZr640LogEntry::ByteOf(const halvec::TLogEntry &entry, int pos)
{
    // A record too short for the byte asked is no record of the family either.
    if (!entry.isValid() || pos < 0 || pos >= entry.RawData.size())
        throw halvec::EProgramError(QStringLiteral("Entry not valid"));
    return static_cast<uint8_t>(entry.RawData.at(pos));
}

uint8_t TZr640LogEntry::At(int pos) const
{
    return ByteOf(*this, pos);
}

uint8_t TZr640LogEntry::Centrale() const { return At(0); }
uint8_t TZr640LogEntry::Loop() const { return At(1); }
uint8_t TZr640LogEntry::Address() const { return At(2); }
// Address and OriginatorDesc both read byte 2, just as Modo and OriginatorTypeRaw below both read
// byte 5.
uint8_t TZr640LogEntry::OriginatorDesc() const { return At(2); }
// For byte 42 this gives 42 >> 3 = 5, while Classe gives 42 / 8 + 1 = 6.
uint8_t TZr640LogEntry::ClasseRaw() const { return static_cast<uint8_t>(At(3) >> 3); }

E_LogEvtClass_Type TZr640LogEntry::Classe() const
{
    const uint8_t b = At(3);
    return b <= kLastClassByte ? static_cast<E_LogEvtClass_Type>(b / 8 + 1) : E_LogEvtClass_Type::evcNONE;
}

uint16_t TZr640LogEntry::CodiceEvento() const
{
    // The low three bits of byte 3 become the high part, so the code ranges from 0 to 2047; bytes
    // 43 and 16 give 3 * 256 + 16 = 784.
    return static_cast<uint16_t>((At(3) & 7) * 256 + At(4));
}

uint8_t TZr640LogEntry::OriginatorTypeRaw() const { return At(5); }
E_LogEvtSource_Type TZr640LogEntry::OriginatorType() const { return LogSourceFromRaw(At(5)); }
uint8_t TZr640LogEntry::Modo() const { return At(5); }
uint8_t TZr640LogEntry::Soglia() const { return At(6); }

QDateTime TZr640LogEntry::TimeTag() const
{
    // Byte 12 holds the years since 2000, byte 11 the month and byte 10 the day; bytes 9, 8 and 7
    // hold hours, minutes and seconds.
    const QDate date(2000 + At(12), At(11), At(10));
    const QTime time(At(9), At(8), At(7), 0);
    if (!date.isValid() || !time.isValid())
        return QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    return QDateTime(date, time, Qt::UTC);
}

uint16_t TZr640LogEntry::Zona() const
{
    // The zone is stored high byte first: bytes 1 and 2 give 258.
    return static_cast<uint16_t>(At(13) * 256 + At(14));
}

uint8_t TZr640LogEntry::GetPhisicalLoopIdx() const { return At(15); }

} // namespace zrc
