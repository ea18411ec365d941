/*
 * Turns raw panel log records into the ten text columns of a log row. The columns are class,
 * description, panel, loop, device, mode, threshold and zone, plus date and time for the ZR652
 * family. Two dialects, the ZR640 one and the ZR652 family one, share one decoder that branches on
 * the dialect. The ZR640 dialect mostly takes numbered texts from the language manager or the
 * panel's data mapper. The family dialect mostly uses English wordings passed through the language
 * manager and upper-cases them. Each record is checked, its fields are read once into SLogFields,
 * and each column is built from those fields and the panel's loops, devices and zones.
 */
#include "family/zr_log_decoder.h"

#include "family/devices/zr_detector_device.h"
#include "family/devices/zr_in_out_device.h"
#include "family/devices/zr_out_mod_device.h"
#include "family/zr_log_entry.h"

#include "platform/byte_utils.h"
#include "platform/language_mngr.h"
#include "platform/program_error.h"

#include <QLocale>

#include <cmath>

namespace zrc {

using halvec::E_LogEvtClass_Type;
using halvec::E_LogEvtSource_Type;

namespace {

// Records shorter than this many bytes are refused before any field is read from them.
constexpr int kShortestRecord = 16;
// Loop values 254 and 255 both mark an event at panel level (see AtPanelLevel). Only 255 takes the
// panel-text route for alarm-type classes in Description.
constexpr uint8_t kPanelLevelLoop = 254;
constexpr uint8_t kNoLoop = 255;
// Event code that, in the generic class at panel level, marks a log clear (IsClearLogEventOf).
constexpr uint16_t kClearLogCode = 300;
// The log carries this address for an event of a whole physical loop.
constexpr uint8_t kWholeLoopAddress = 254;

enum class EDialect { ZR640, ZR652Family };

QString Num(int n)
{
    return QString::number(n);
}

QString Pad3(int n)
{
    return halvec::PadLeftText(QString::number(n), QLatin1Char('0'), 3);
}

// The reading of one record, its fields taken once.
struct SLogFields
{
    // Reads each field once from the decoded entry, so the column builders never parse the raw
    // bytes again.
    explicit SLogFields(const TZr640LogEntry &e)
        : Centrale(e.Centrale()), Loop(e.Loop()), Address(e.Address()), Classe(e.Classe()), ClasseRaw(e.ClasseRaw()),
          Codice(e.CodiceEvento()), Source(e.OriginatorType()), SourceRaw(e.OriginatorTypeRaw()), Modo(e.Modo()),
          Soglia(e.Soglia()), TimeTag(e.TimeTag()), Zona(e.Zona()), PhisicalLoop(e.GetPhisicalLoopIdx())
    {
    }

    uint8_t Centrale;
    uint8_t Loop;
    uint8_t Address;
    E_LogEvtClass_Type Classe;
    uint8_t ClasseRaw;
    uint16_t Codice;
    E_LogEvtSource_Type Source;
    uint8_t SourceRaw;
    uint8_t Modo;
    uint8_t Soglia;
    QDateTime TimeTag;
    uint16_t Zona;
    uint8_t PhisicalLoop;

    bool AtPanelLevel() const { return Loop == kPanelLevelLoop || Loop == kNoLoop; }
};

// Holds the dialect, the panel and an optional language manager for one decoding. Decode is the
// only entry point and fills every column of one row.
class TLogRowDecoder
{
public:
    TLogRowDecoder(EDialect dialect, const TZRPanel &panel, const halvec::TlanguageMngr *lang)
        : FDialect(dialect), FPanel(panel), FLang(lang)
    {
    }

    bool Decode(const halvec::TLogEntry *event, TLogEventTexts &texts) const;

private:
    bool Is640() const { return FDialect == EDialect::ZR640; }

    // The language manager's text of an English wording; the wording itself without one.
    QString CaricaStringa(const char *inglese) const
    {
        return FLang ? FLang->CaricaStringa(inglese) : QString::fromUtf8(inglese);
    }
    // A numbered application text; empty without a language manager.
    QString L(int code) const { return FLang ? FLang->CaricaStringa(qint32(code)) : QString(); }
    // A text from the panel's data mapper. Without a mapper, a placeholder naming the code is
    // returned instead of an empty string.
    QString P(int code) const
    {
        if (const TZrDataDefaultMapper *mapper = FPanel.DataMapper())
            return mapper->CaricaStringaPannello(code);
        return QStringLiteral("$STRING NOT PRESENT IN LCD FILE #%1$").arg(code);
    }

    QString ClassText(const SLogFields &f) const;
    QString Description(const SLogFields &f) const;
    QString DescriptionBySource(const SLogFields &f) const;
    QString CommunicatorText(uint8_t a) const;
    QString PanelText(const SLogFields &f) const;
    void LoopAndDevice(const SLogFields &f, TLogEventTexts &texts) const;
    void DeviceTexts(const SLogFields &f, const halvec::TLoopDevice *device, TLogEventTexts &texts) const;
    QString ModeText(const SLogFields &f, const halvec::TLoopDevice *device) const;
    QString ThresholdText(const SLogFields &f, const halvec::TLoopDevice *device) const;
    QString ZoneText(const SLogFields &f) const;

    EDialect FDialect;
    const TZRPanel &FPanel;
    const halvec::TlanguageMngr *FLang;
};

bool TLogRowDecoder::Decode(const halvec::TLogEntry *event, TLogEventTexts &texts) const
{
    if (!event)
        return false;
    // Every column is cleared first, so columns that a record does not reach stay empty.
    texts.fill(QString());
    // A damaged record gets a row that says so instead of texts taken from its bytes.
    if (!event->isValid()) {
        texts[1] = CaricaStringa("Damaged log record: wrong check byte");
        return false;
    }
    if (event->RawData.size() < kShortestRecord) {
        texts[1] = CaricaStringa("Damaged log record: too short");
        return false;
    }
    // Builds a log entry around the raw bytes only to read its fields; it has no name and no
    // owner.
    const TZr640LogEntry entry(QString(), nullptr, 0, event->RawData);
    const SLogFields f(entry);

    texts[0] = ClassText(f);
    texts[1] = Description(f);
    texts[2] = PanelText(f);
    LoopAndDevice(f, texts);
    texts[7] = ZoneText(f);
    // For enabling and disabling at panel level, the output, network and user sources already put
    // the zone number into the description. The family dialect then clears the zone column so the
    // number is not shown twice.
    if (!Is640()) {
        const bool numberInDescription =
            (f.Classe == E_LogEvtClass_Type::evcDISABILITAZIONE || f.Classe == E_LogEvtClass_Type::evcABILITAZIONE) &&
            f.AtPanelLevel() &&
            (f.Source == E_LogEvtSource_Type::evsOUTPUT || f.Source == E_LogEvtSource_Type::evsNETWORK ||
             f.Source == E_LogEvtSource_Type::evsUSER);
        if (numberInDescription)
            texts[7].clear();
        const QLocale locale;
        // The date and time follow the system locale's short formats, and only the family dialect
        // fills these two columns.
        texts[8] = locale.toString(f.TimeTag.date(), QLocale::ShortFormat);
        texts[9] = locale.toString(f.TimeTag.time(), QLocale::ShortFormat);
    }
    return true;
}

QString TLogRowDecoder::ClassText(const SLogFields &f) const
{
    const QString unknown = QStringLiteral("UNKNOWN Class[") + Num(f.ClasseRaw) + QStringLiteral("]");
    const int cls = static_cast<int>(f.Classe);
    // ZR640 takes numbered text 338 plus the class's enum value. The no-class value and
    // restore-of-warning have no text there.
    if (Is640()) {
        if (f.Classe == E_LogEvtClass_Type::evcNONE || f.Classe == E_LogEvtClass_Type::evcRIPRISTINO_AVVISO)
            return unknown;
        return L(338 + cls);
    }
    QString text;
    switch (f.Classe) {
    case E_LogEvtClass_Type::evcRIPRISTINO:
    // In the family dialect, restore and restore-of-warning share the same wording.
    case E_LogEvtClass_Type::evcRIPRISTINO_AVVISO: text = CaricaStringa("Restore"); break;
    case E_LogEvtClass_Type::evcALLARME: text = CaricaStringa("Alarm"); break;
    case E_LogEvtClass_Type::evcPREALLARME: text = CaricaStringa("Delay to Alarm"); break;
    case E_LogEvtClass_Type::evcAVVISO: text = CaricaStringa("Warning"); break;
    case E_LogEvtClass_Type::evcGUASTO: text = CaricaStringa("Fault"); break;
    case E_LogEvtClass_Type::evcGENERICO: text = CaricaStringa("Generic"); break;
    case E_LogEvtClass_Type::evcPROVA: text = CaricaStringa("Walk test"); break;
    case E_LogEvtClass_Type::evcDISABILITAZIONE: text = CaricaStringa("Disabling"); break;
    case E_LogEvtClass_Type::evcABILITAZIONE: text = CaricaStringa("Enabling"); break;
    case E_LogEvtClass_Type::evcNONE: return unknown;
    }
    return text.toUpper();
}

QString TLogRowDecoder::Description(const SLogFields &f) const
{
    const int c = f.Codice;
    // Application texts for codes are numbered from 1000 for the ZR640 and from 91000 for the
    // family. For example, family code 12 gives L(91012).
    const int appBase = Is640() ? 1000 : 91000;
    QString text;
    switch (f.Classe) {
    case E_LogEvtClass_Type::evcNONE:
        text = Is640() ? QStringLiteral("UNKNOWN [") + Num(c) + QStringLiteral("]")
                       : CaricaStringa("Unk.") + QStringLiteral(" [") + Num(c) + QStringLiteral("]");
        break;
    case E_LogEvtClass_Type::evcRIPRISTINO:
    case E_LogEvtClass_Type::evcGUASTO:
        // Restore and fault codes in a band use a separate panel text range, offset by one more in
        // the family dialect. ZR640 code 130 gives P(20130), family code 300 gives P(20301) and
        // any other code c gives P(1001 + c).
        if (Is640())
            text = (c >= 128 && c <= 192) ? P(20000 + c) : P(1001 + c);
        else
            text = (c >= 288 && c <= 352) ? P(20001 + c) : P(1001 + c);
        break;
    case E_LogEvtClass_Type::evcGENERICO:
        // A generic event on a loop uses the application text. At panel level it uses the panel
        // text, which the family dialect then edits for some codes.
        if (!f.AtPanelLevel()) {
            text = L(appBase + c);
            break;
        }
        text = P(1001 + c);
        if (Is640())
            break;
        // For codes 340 and 341, the last three characters are replaced by the zone as three
        // digits; zone 7 gives "007". Codes 311, 312, 321 and 322 get the mode appended. For 313,
        // 314 and 323 the first character is kept, characters 2 to 4 become the mode (mode 5 gives
        // "005") and the rest follows.
        if (c == 340 || c == 341)
            text = text.left(std::max<qsizetype>(0, text.size() - 3)) + Pad3(f.Zona);
        else if (c == 311 || c == 312 || c == 321 || c == 322)
            text += QStringLiteral(" ") + Pad3(f.Modo);
        else if (c == 313 || c == 314 || c == 323)
            text = text.left(1) + Pad3(f.Modo) + text.mid(4);
        break;
    case E_LogEvtClass_Type::evcRIPRISTINO_AVVISO:
        if (Is640()) {
            text = QStringLiteral("UNKNOWN [") + Num(c) + QStringLiteral("]");
            break;
        }
        [[fallthrough]];
    case E_LogEvtClass_Type::evcALLARME:
    case E_LogEvtClass_Type::evcPREALLARME:
    case E_LogEvtClass_Type::evcAVVISO:
    case E_LogEvtClass_Type::evcPROVA:
        // An alarm-type event with loop 255 and any code but 6 uses the panel text; every other
        // case uses the application text.
        text = (f.Loop == kNoLoop && c != 6) ? P(1001 + c) : L(appBase + c);
        break;
    case E_LogEvtClass_Type::evcDISABILITAZIONE:
    case E_LogEvtClass_Type::evcABILITAZIONE:
        // Enabling or disabling a device just says "Device", because the loop and device columns
        // carry the details.
        if (!f.AtPanelLevel())
            text = Is640() ? L(410) : CaricaStringa("Device");
        else
            text = DescriptionBySource(f);
        break;
    }
    // Only the family dialect upper-cases the description.
    return Is640() ? text : text.toUpper();
}

QString TLogRowDecoder::DescriptionBySource(const SLogFields &f) const
{
    // For these sources the address field carries a type number, not a device address.
    const int a = f.Address;
    const QString zone = QStringLiteral(" [") + Num(f.Zona) + QStringLiteral("]");
    const QString type = QStringLiteral(" (Type:") + Num(a) + QStringLiteral(")");
    // The fallback names the raw source group and the type, so an unknown combination can still be
    // traced.
    const QString none = Is640() ? QStringLiteral("UNKNOWN Grp:[") + Num(f.SourceRaw) + QStringLiteral("] Type:[") +
                                       Num(a) + QStringLiteral("]")
                                 : CaricaStringa("Unk.") + QStringLiteral(" Grp:[") + Num(f.SourceRaw) +
                                       QStringLiteral("] Type:[") + Num(a) + QStringLiteral("]");
    switch (f.Source) {
    case E_LogEvtSource_Type::evsZONE: return (Is640() ? L(413) : CaricaStringa("Zone")) + zone;
    case E_LogEvtSource_Type::evsOUTPUT: {
        QString kind;
        // Types 0 to 2 name the output kind. Any other type is shown as unknown with its number.
        if (Is640())
            kind = a == 0 ? L(130) : a == 1 ? L(181) : a == 2 ? L(131) : L(96) + type;
        else
            kind = a == 0   ? CaricaStringa("NAC")
                   : a == 1 ? CaricaStringa("OS")
                   : a == 2 ? CaricaStringa("OC")
                            : CaricaStringa("Unk.") + type;
        return (Is640() ? L(129) : CaricaStringa("Output")) + QStringLiteral(" ") + kind + zone;
    }
    case E_LogEvtSource_Type::evsNETWORK: {
        QString board;
        if (Is640())
            board = a == 0 ? L(520) + zone : a == 1 ? L(9) + zone : a == 2 ? L(3029) + zone : L(96) + type;
        else
            board = a == 0   ? CaricaStringa("Repeater") + zone
                    : a == 1 ? CaricaStringa("Client") + zone
                    : a == 2 ? CaricaStringa("My Net i/f")
                    : a == 3 ? CaricaStringa("MFI") + zone
                             : CaricaStringa("Unk.") + type;
        return (Is640() ? L(536) : CaricaStringa("Network")) + QStringLiteral(" ") + board;
    }
    case E_LogEvtSource_Type::evsLOOPDEV: return Is640() ? L(410) : CaricaStringa("Device");
    case E_LogEvtSource_Type::evsSYSTEM: return Is640() ? L(3) : CaricaStringa("System");
    case E_LogEvtSource_Type::evsCOMMUNICATOR: return L(127) + QStringLiteral(" ") + CommunicatorText(f.Address);
    case E_LogEvtSource_Type::evsOPTION: return Is640() ? L(29) : CaricaStringa("Options");
    case E_LogEvtSource_Type::evsPANEL: return Is640() ? L(95) : CaricaStringa("Panel");
    case E_LogEvtSource_Type::evsCONVENTIONAL_ZONE: return Is640() ? L(320) : CaricaStringa("Conventional Zone");
    case E_LogEvtSource_Type::evsNAC_FIRE:
        if (Is640())
            return L(317);
        // On a ZR687 panel this source is named "SC"; on the other family panels it is named
        // "NAC1".
        return FPanel.PanelType() == halvec::Epanel_Type::ptZR687 ? QStringLiteral("SC") : QStringLiteral("NAC1");
    case E_LogEvtSource_Type::evsUSER:
        if (Is640())
            return none;
        return a == 0   ? CaricaStringa("Installer") + zone
               : a == 1 ? CaricaStringa("User") + zone
                        : CaricaStringa("Unk.") + QStringLiteral(" Addr.[") + Num(a) + QStringLiteral("]");
    case E_LogEvtSource_Type::evsRELAY_FIRE: return Is640() ? none : CaricaStringa("FIRE Relay");
    case E_LogEvtSource_Type::evsNONE: return none;
    }
    return none;
}

QString TLogRowDecoder::CommunicatorText(uint8_t a) const
{
    if (Is640()) {
        // Text codes for communicator types 0 to 8, indexed by type. Larger types fall back to the
        // unknown text with the number.
        static constexpr int kCodes[] = {600, 3174, 3175, 679, 3176, 3177, 3178, 3179, 3180};
        if (a < std::size(kCodes))
            return L(kCodes[a]);
        return L(96) + QStringLiteral(" (Type:") + Num(a) + QStringLiteral(")");
    }
    switch (a) {
    case 0: return CaricaStringa("PSTN Interface");
    case 1: return CaricaStringa("Alarm > TEL");
    case 2: return CaricaStringa("Fault > TEL");
    case 3: return CaricaStringa("IP Interface");
    case 4: return CaricaStringa("Alarm > IP");
    case 5: return CaricaStringa("Fault > IP");
    case 6: return CaricaStringa("GSM Interface");
    case 7: return CaricaStringa("Alarm > GSM");
    case 8: return CaricaStringa("Fault > GSM");
    case 9: return CaricaStringa("Velmaro Uplink");
    default: return CaricaStringa("Unk.") + QStringLiteral(" (Type:") + Num(a) + QStringLiteral(")");
    }
}

QString TLogRowDecoder::PanelText(const SLogFields &f) const
{
    const int c = f.Centrale;
    if (Is640()) {
        // ZR640 panel numbers: 17 to 24 give text 520 and a count from 1, so 19 gives "…3". 49 to
        // 55 step through every second panel text, so 51 gives P(11006). 96 to 99 give text 3029
        // numbered 1 to 4, so 97 gives "…2".
        if (c >= 17 && c <= 24)
            return L(520) + Num(c - 16);
        if (c >= 49 && c <= 55)
            return P(11002 + 2 * (c - 49));
        if (c == 62)
            return P(11000);
        if (c == 96)
            return L(3029) + Num(1);
        if (c >= 97 && c <= 99)
            return L(3029) + Num(c - 95);
        return QStringLiteral("UNK [") + Num(c) + QStringLiteral("]");
    }
    // The family dialect takes text 90000 plus the panel number for every known number; 62 gives
    // L(90062).
    if ((c >= 17 && c <= 24) || (c >= 49 && c <= 55) || c == 62 || (c >= 97 && c <= 100))
        return L(90000 + c);
    return CaricaStringa("Unk.") + QStringLiteral(" [") + Num(c) + QStringLiteral("]");
}

void TLogRowDecoder::LoopAndDevice(const SLogFields &f, TLogEventTexts &texts) const
{
    if (Is640()) {
        if (f.Loop == kNoLoop)
            return;
        // Raw loop 0 is the panel's second loop and raw loop 1 its first; a raw loop that
        // shows as 0 names no loop of the panel.
        const int shown = (2 * f.Loop + 2) % 3;
        texts[3] = Num(shown);
        const TZRLogicLoop *loop = shown >= 1 ? FPanel.LogicLoop(shown - 1) : nullptr;
        // A device column is filled only when the address falls inside the loop; the address is
        // shown one-based.
        if (!loop || f.Address >= loop->MAX_DEVICES_NUM())
            return;
        texts[4] = QStringLiteral("[") + Num(f.Address + 1) + QStringLiteral("]");
        DeviceTexts(f, loop->GetRawDevice(f.Address), texts);
        return;
    }

    if (f.AtPanelLevel())
        return;
    // A ZR687 panel has two logic loops and any raw loop other than 0 is its second. Every other
    // family panel uses the first.
    const bool secondLoop = FPanel.PanelType() == halvec::Epanel_Type::ptZR687 && f.Loop != 0;
    const TZRLogicLoop *loop = FPanel.LogicLoop(secondLoop ? 1 : 0);
    const bool knownRun = f.PhisicalLoop < FPanel.TOTAL_PHISICAL_LOOPS_NUM();
    if (!loop || f.Address >= loop->MAX_DEVICES_NUM()) {
        // Address 254 names the whole physical loop, so only the loop number is shown, one-based,
        // and only when that loop exists.
        if (f.Address == kWholeLoopAddress && knownRun)
            texts[3] = Num(f.PhisicalLoop + 1);
        return;
    }
    texts[4] = QStringLiteral("[") + Num(f.Address + 1) + QStringLiteral("]");
    // When the physical loop index is past the panel's loops, it is shown raw as "?[n]" and the
    // device is not looked up.
    if (!knownRun) {
        texts[3] = QStringLiteral("?[") + Num(f.PhisicalLoop) + QStringLiteral("]");
        return;
    }
    texts[3] = Num(f.PhisicalLoop + 1);
    DeviceTexts(f, loop->GetRawDevice(f.Address), texts);
}

void TLogRowDecoder::DeviceTexts(const SLogFields &f, const halvec::TLoopDevice *device, TLogEventTexts &texts) const
{
    if (!device)
        return;
    // The device name goes after the one-based address already in column 4. Mode and threshold
    // need a device, so a null device leaves them empty.
    texts[4] += QStringLiteral(" ") + device->name();
    texts[5] = ModeText(f, device);
    texts[6] = ThresholdText(f, device);
}

QString TLogRowDecoder::ModeText(const SLogFields &f, const halvec::TLoopDevice *device) const
{
    // Mode 0 means no mode; unknown modes show their number.
    if (f.Modo == 0)
        return {};
    if (dynamic_cast<const TZRDetectorDevice *>(device)) {
        if (Is640()) {
            switch (f.Modo) {
            case 1: return QStringLiteral("A1R");
            case 2: return QStringLiteral("A2S");
            case 3: return QStringLiteral("CR");
            case 4: return QStringLiteral("Fumo");
            case 6: return QStringLiteral("FUMO DEFAULT");
            case 8: return QStringLiteral("FUMO ENHANCED");
            case 10: return QStringLiteral("CO DEFAULT");
            case 11: return QStringLiteral("UNI");
            case 12: return QStringLiteral("CO ENHANCED");
            case 13: return QStringLiteral("HIMM");
            default: return QStringLiteral("UNK [") + Num(f.Modo) + QStringLiteral("]");
            }
        }
        switch (f.Modo) {
        case 1: return CaricaStringa("A1R");
        case 2: return CaricaStringa("A2S");
        case 3: return CaricaStringa("CR");
        case 6: return CaricaStringa("Smoke");
        case 8: return CaricaStringa("Smoke") + QStringLiteral(" ") + CaricaStringa("Enhanced");
        case 10: return CaricaStringa("CO");
        case 11: return CaricaStringa("UNI");
        case 12: return CaricaStringa("CO") + QStringLiteral(" ") + CaricaStringa("Enhanced");
        case 13: return CaricaStringa("HI IMM.");
        default: return CaricaStringa("Unk.") + QStringLiteral(" [") + Num(f.Modo) + QStringLiteral("]");
        }
    }
    // The in/out modes are used only for devices with at least one input channel.
    if (dynamic_cast<const TZRInOutDevice *>(device) && device->MAX_INP_CHANNELS() >= 1) {
        if (Is640()) {
            switch (f.Modo) {
            case 1: return QStringLiteral("Style B, NO");
            case 2: return QStringLiteral("Style C, NO");
            case 3: return QStringLiteral("Style C, NC");
            default: return QStringLiteral("UNK [") + Num(f.Modo) + QStringLiteral("]");
            }
        }
        switch (f.Modo) {
        case 1: return CaricaStringa("B, NO");
        case 2: return CaricaStringa("C, NO");
        case 3: return CaricaStringa("C, NC");
        default: return CaricaStringa("Unk.") + QStringLiteral(" [") + Num(f.Modo) + QStringLiteral("]");
        }
    }
    return {};
}

QString TLogRowDecoder::ThresholdText(const SLogFields &f, const halvec::TLoopDevice *device) const
{
    const int s = f.Soglia;
    // Threshold 0 means no threshold. The device is never null here, because DeviceTexts checks it
    // first.
    if (s == 0)
        return {};
    const int cls = static_cast<int>(f.Classe);
    if (dynamic_cast<const TZRDetectorDevice *>(device)) {
        // For detectors only class values 1 to 7 carry a reading, and the event code picks the
        // formula.
        if (cls < 1 || cls > 7)
            return {};
        const QLocale locale;
        switch (f.Codice) {
        // For example, 200 gives "2.3%/m".
        case 1: return locale.toString(s * 0.0115, 'f', 1) + QStringLiteral("%/m");
        // For example, 86 gives 40 - 10.349, shown as "29.7°C".
        case 2: return locale.toString(s / 2.15 - 8.617 - 1.732, 'f', 1) + QStringLiteral("°C");
        // For example, 50 gives "34ppm".
        case 3: return locale.toString(s / 2.5 + 14, 'f', 0) + QStringLiteral("ppm");
        default:
            // "##0.##": at most two decimals, none written when they are zero.
            return locale.toString(std::round(s / 256.0 * 100 * 100) / 100, 'f', QLocale::FloatingPointShortest) +
                   QStringLiteral("%");
        }
    }
    const bool inOut = dynamic_cast<const TZRInOutDevice *>(device) != nullptr;
    const int inputs = device->MAX_INP_CHANNELS();
    const int outputs = device->MAX_OUT_CHANNELS();
    if (Is640()) {
        if (!inOut || inputs < 1)
            return {};
        // In the ZR640 dialect the threshold is a one-based input channel number; a number past
        // the device's inputs shows nothing.
        const halvec::TInputChannel *channel = s <= inputs ? device->InputChannel(s - 1) : nullptr;
        if (!channel)
            return {};
        return QStringLiteral("Canale ") + Num(s) + QStringLiteral(" -[") + channel->name() + QStringLiteral("]");
    }
    const bool hasChannels =
        dynamic_cast<const TZROutModDevice *>(device) != nullptr || (inOut && (inputs >= 1 || outputs >= 1));
    if (!hasChannels)
        return {};
    QString text = CaricaStringa("Channel") + QStringLiteral(" ") + Num(s);
    // Channels 1 to 4 are inputs and 5 to 8 outputs, numbered again from 1, so 6 shows "Out 2". A
    // channel the device lacks keeps the plain "Channel n" text, and 9 or more is marked as not
    // existing.
    if (s >= 1 && s <= 4 && inputs >= s) {
        if (const halvec::TInputChannel *channel = device->InputChannel(s - 1))
            text = CaricaStringa("In") + QStringLiteral(" ") + Num(s) + QStringLiteral(" -[") + channel->name() +
                   QStringLiteral("]");
    } else if (s >= 5 && s <= 8 && outputs >= s - 4) {
        if (const halvec::TOutputChannel *channel = device->OutputChannel(s - 5))
            text = CaricaStringa("Out") + QStringLiteral(" ") + Num(s - 4) + QStringLiteral(" -[") + channel->name() +
                   QStringLiteral("]");
    } else if (s >= 9) {
        text += QStringLiteral(" -!!! ") + QStringLiteral("UNEXISTING CHANNEL ON DEVICE") + QStringLiteral(" !!!");
    }
    return text;
}

QString TLogRowDecoder::ZoneText(const SLogFields &f) const
{
    // The zone number is one-based; ZR640 and ZR652 panels never show zones above 255. For
    // example, zone 12 gives "[012] " and the zone's name.
    int last = FPanel.ZONES_NUM();
    const halvec::Epanel_Type type = FPanel.PanelType();
    if (type == halvec::Epanel_Type::ptZR640 || type == halvec::Epanel_Type::ptZR652)
        last = std::min(last, 255);
    if (f.Zona < 1 || f.Zona > last)
        return {};
    const halvec::TZone *zone = FPanel.GetRawZone(f.Zona - 1);
    return QStringLiteral("[") + Pad3(f.Zona) + QStringLiteral("] ") + (zone ? zone->name() : QString());
}

} // namespace

// The entry point for ZR640 panels. It builds a decoder for this call only.
bool DecodeZR640LogEvent(const TZRPanel &panel, const halvec::TlanguageMngr *lang, const halvec::TLogEntry *event,
                         TLogEventTexts &texts)
{
    return TLogRowDecoder(EDialect::ZR640, panel, lang).Decode(event, texts);
}

// The entry point for the family's other panels, using the family dialect.
bool DecodeZR652LogEvent(const TZRPanel &panel, const halvec::TlanguageMngr *lang, const halvec::TLogEntry *event,
                         TLogEventTexts &texts)
{
    return TLogRowDecoder(EDialect::ZR652Family, panel, lang).Decode(event, texts);
}

bool IsClearLogEventOf(const TZRPanel &panel, const halvec::TLogEntry *event)
{
    // A null event is a programming error here, unlike Decode, which just returns false.
    if (!event)
        throw halvec::EProgramError(QString::fromLatin1(panel.ClassName()) +
                                    QStringLiteral(".IsClearLogEvent nil event parameter"));
    // A damaged or short record is never treated as a log clear.
    if (!event->isValid() || event->RawData.size() < kShortestRecord)
        return false;
    const TZr640LogEntry entry(QString(), nullptr, 0, event->RawData);
    // A log clear is a generic-class event at panel level, on either loop 254 or loop 255, with
    // code 300.
    return entry.Classe() == E_LogEvtClass_Type::evcGENERICO &&
           (entry.Loop() == kPanelLevelLoop || entry.Loop() == kNoLoop) && entry.CodiceEvento() == kClearLogCode;
}

} // namespace zrc
