/*
 * Turns the panels of an installation into bill-of-materials lines. BuildQuotationLines hands each
 * non-null panel to a TLineBuilder. Its AddPanel adds the panel's own line, then lines for
 * communicators and network boards that are present without their own supply, then the loop lines
 * AddLoop builds for device models, bases and remote LEDs. Each line takes its name from
 * ProductName and a copy of every price-list item whose swelid equals its id. PanelProductId,
 * TypeId and SubtypeId map models to ids, and TypeOfDeviceId maps ids back so ProductName can name
 * loop devices.
 */
#include "family/zr_quotation.h"

#include "family/devices/zr_loop_device.h"
#include "family/zr_ip_communicator.h"
#include "family/zr_panel.h"
#include "family/zr_pstn_communicator.h"

#include "platform/language_mngr.h"
#include "platform/panel_enums.h"

#include <map>
#include <utility>

namespace zrc {

using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceSub_Type;
using halvec::Epanel_Type;
using halvec::Epanel_Variant;

namespace {

using T = ELoopDevice_Type;
using S = ELoopDeviceSub_Type;

// Product ids of the items AddPanel quotes outside the loops; ProductName names them through the
// same constants, and both repeater ids get the one name Repeater.
constexpr int32_t kPstnCommunicator = 11;
constexpr int32_t kIpCommunicator = 12;
constexpr int32_t kSmallRepeater = 20;
constexpr int32_t kMfi = 21;
constexpr int32_t kLargeRepeater = 22;
constexpr int32_t kRemoteLeds = 30;
// A base is quoted as kFirstBase + base type - 1 for base types 1 to kLastQuotedBase, so type 1
// gives 500 and type 4 gives 503; ProductName maps ids 500 to 503 back the same way.
constexpr int32_t kFirstBase = 500;
constexpr int kLastQuotedBase = 4;
// Highest enum values that AddLoop and TypeOfDeviceId scan for device types and subtypes; values
// above these are never quoted.
constexpr int kLastDeviceType = 48;
constexpr int kLastSubtype = 16;

// True only for ZR674 and ZR687, the models that quote kLargeRepeater and take other ids for CP558
// and CP561.
bool Large(Epanel_Type type)
{
    return type == Epanel_Type::ptZR674 || type == Epanel_Type::ptZR687;
}

// The product id of a device type on a panel model; 0 for a type without one.
int32_t TypeId(T type, Epanel_Type panelType)
{
    switch (type) {
    case T::dt533PH: return 100;
    case T::dt546P: return 101;
    // Only ZR652 gives 102; any other model, ZR674 included, gives 218.
    case T::dt533H: return panelType == Epanel_Type::ptZR652 ? 102 : 218;
    case T::dt533CH: return 103;
    case T::dt533PC: return 104;
    case T::dtGEX520: return 105;
    // Both types share 106; TypeOfDeviceId maps 106 back to GEW533.
    case T::dtGEW520:
    case T::dtGEW533: return 106;
    case T::dtNUK520: return 108;
    // For example, CP558 gives 219 on ZR674 and 109 on ZR652.
    case T::dtCP558: return Large(panelType) ? 219 : 109;
    case T::dtCP561: return Large(panelType) ? 220 : 110;
    case T::dtNUF520: return 111;
    case T::dtNUD520: return 112;
    case T::dtWOJ520: return 113;
    case T::dtHAP520: return 114;
    case T::dtNUR520: return 115;
    case T::dtHAT520: return 116;
    case T::dtYEB574: return 117;
    case T::dtYER574: return 118;
    case T::dtHAS520: return 119;
    case T::dtHAB520: return 120;
    case T::dtVOTI9k: return 123;
    case T::dtVOTE9k: return 124;
    case T::dtWOK520: return 125;
    case T::dtWOQ574: return 126;
    case T::dtVOTO589: return 128;
    case T::dtVOTO9k: return 129;
    case T::dtZR310PH: return 200;
    case T::dtZR310H: return 202;
    case T::dtZR351SB: return 205;
    case T::dtZR351AIB: return 209;
    case T::dtZR351AVB: return 213;
    case T::dtZR352AVB: return 214;
    case T::dtZR355AVR: return 217;
    default: return 0;
    }
}

// A subtype's own product id; 0 means AddLoop falls back to the id of the device's type.
int32_t SubtypeId(S subtype)
{
    switch (subtype) {
    case S::dstVOTA520R: return 130;
    case S::dstVOTA520W: return 131;
    case S::dstVOTA574: return 132;
    case S::dstVOTE520R: return 133;
    case S::dstVOTE520W: return 134;
    case S::dstVOTE574: return 135;
    case S::dstVOTO520R: return 136;
    case S::dstVOTO520W: return 137;
    case S::dst351SR: return 206;
    case S::dst351SW: return 207;
    case S::dst355SR: return 208;
    case S::dst351AIR: return 210;
    case S::dst351AIW: return 211;
    case S::dst355AIR: return 212;
    case S::dst351AVR: return 215;
    case S::dst351AVW: return 216;
    default: return 0;
    }
}

// The device type whose model text names a loop-device id.
bool TypeOfDeviceId(int32_t id, T &type)
{
    // Built once, on first call, from every non-zero TypeId under both ZR652 and ZR674, so
    // model-dependent ids such as 102 and 218 are both found. emplace keeps the first type met, so
    // an id two types share maps to the lower enum value.
    static const std::map<int32_t, T> named = [] {
        std::map<int32_t, T> m;
        for (int t = 0; t <= kLastDeviceType; ++t) {
            for (Epanel_Type p : {Epanel_Type::ptZR652, Epanel_Type::ptZR674}) {
                const int32_t typeId = TypeId(static_cast<T>(t), p);
                if (typeId != 0)
                    m.emplace(typeId, static_cast<T>(t));
            }
        }
        // operator[] overwrites 106 with GEW533 and adds the subtype ids, which TypeId never
        // returns, each mapped to its family type so ProductName names a subtype line by its
        // family's model text.
        m[106] = T::dtGEW533;
        for (int32_t i : {130, 131, 132})
            m[i] = T::dtVOTA5xx;
        for (int32_t i : {133, 134, 135})
            m[i] = T::dtVOTE5xx;
        for (int32_t i : {136, 137})
            m[i] = T::dtVOTO520;
        for (int32_t i : {206, 207, 208})
            m[i] = T::dtZR351Sx;
        for (int32_t i : {210, 211, 212})
            m[i] = T::dtZR351AIx;
        for (int32_t i : {215, 216})
            m[i] = T::dtZR351AVx;
        return m;
    }();
    const auto it = named.find(id);
    // An id found in neither table leaves type untouched and returns false.
    if (it == named.end())
        return false;
    type = it->second;
    return true;
}

bool Present(halvec::Epresence_Type presence)
{
    // Only these two states count; any other presence value leaves a board out of the quotation.
    return presence == halvec::Epresence_Type::prtPRESENT_NOT_ENABLED ||
           presence == halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
}

// Gathers lines in the order they are added. It holds a reference to the price list, so the list
// must outlive the builder, as it does within BuildQuotationLines.
class TLineBuilder
{
public:
    TLineBuilder(const std::vector<std::unique_ptr<halvec::TProductsListElement>> &priceList,
                 const halvec::TlanguageMngr *lang)
        : FPriceList(priceList), FLang(lang)
    {
    }

    // Adds a line even for id 0 or an id with no price-list item; the same id added twice gives
    // two lines.
    void Add(int32_t id, int32_t quantity)
    {
        SQuotationLine line;
        line.Name = ProductName(id, FLang);
        line.Swelid = id;
        line.Quantity = quantity;
        // Null price-list entries are skipped; an id with no item gets an empty list, and one with
        // several items gets them all.
        for (const auto &item : FPriceList)
            if (item && item->data.swelid == id)
                line.ProductsListElements.push_back(item->data);
        FLines.push_back(std::move(line));
    }

    // A device kind the price list cannot know: its own line, named after its model.
    void AddWithoutId(const QString &name, int32_t quantity)
    {
        SQuotationLine line;
        line.Name = name;
        line.Quantity = quantity;
        FLines.push_back(std::move(line));
    }

    void AddPanel(const TZRPanel &panel);
    // Moves the lines out, so call it once, after every panel has been added.
    std::vector<SQuotationLine> Take() { return std::move(FLines); }

private:
    void AddLoop(const TZRPanel &panel, const TZRLogicLoop &loop);

    const std::vector<std::unique_ptr<halvec::TProductsListElement>> &FPriceList;
    const halvec::TlanguageMngr *FLang;
    std::vector<SQuotationLine> FLines;
};

void TLineBuilder::AddPanel(const TZRPanel &panel)
{
    // The panel line comes first, even when PanelProductId gives 0.
    Add(PanelProductId(panel), 1);
    // A null or absent communicator, or one with its own supply, adds no line.
    const auto withoutSupply = [](const halvec::TPanelCommunicator *c) {
        return c && Present(c->Presence) && !c->HasOwnPwrSupply();
    };
    if (withoutSupply(panel.CommunicatorIP()))
        Add(kIpCommunicator, 1);
    if (withoutSupply(panel.CommunicatorPSTN()))
        Add(kPstnCommunicator, 1);

    // Counts the boards of one kind that are present and have no supply of their own; at may
    // return null for an index, and such a slot is skipped.
    const auto count = [](int n, const auto &at) {
        int found = 0;
        for (int i = 0; i < n; ++i) {
            const TZRNetwork_485_Device *board = at(i);
            if (board && Present(board->Presence) && !board->HasOwnPwrSupply())
                ++found;
        }
        return found;
    };
    // One line per kind, with the count as quantity: three such repeaters on a ZR674 give one line
    // of id 22, quantity 3; none gives no line.
    const int repeaters = count(panel.Num_Repeaters(), [&](int i) { return panel.Repeaters(i); });
    if (repeaters > 0)
        Add(Large(panel.PanelType()) ? kLargeRepeater : kSmallRepeater, repeaters);
    const int mfis = count(panel.Num_Mfis(), [&](int i) { return panel.Mfis(i); });
    if (mfis > 0)
        Add(kMfi, mfis);

    // A loop with no devices adds nothing, remote LEDs included.
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        const TZRLogicLoop *loop = panel.LogicLoop(l);
        if (loop && loop->CountDevices() > 0)
            AddLoop(panel, *loop);
    }
}

void TLineBuilder::AddLoop(const TZRPanel &panel, const TZRLogicLoop &loop)
{
    // Empty addresses are dropped here so the counts below need no null checks.
    std::vector<const TZRLoopDevice *> devices;
    for (int a = 0; a < loop.MAX_DEVICES_NUM(); ++a)
        if (const TZRLoopDevice *d = loop.Device(a))
            devices.push_back(d);

    // Only the types the loop lists as available are counted. Lines follow the enum order of type,
    // then subtype, one line per pair that has devices.
    for (int t = 0; t <= kLastDeviceType; ++t) {
        const auto type = static_cast<T>(t);
        if (!loop.AvailableDeviceTypes().Contains(type))
            continue;
        for (int s = 0; s <= kLastSubtype; ++s) {
            const auto subtype = static_cast<S>(s);
            int n = 0;
            for (const TZRLoopDevice *d : devices)
                if (d->DeviceType() == type && d->Subtype() == subtype)
                    ++n;
            if (n == 0)
                continue;
            // The subtype's id wins when it has one; otherwise the type's id is used, e.g. a CP558
            // whose subtype has no id gives 219 on a ZR674. When both are 0, the line carries the
            // model text and id 0.
            const int32_t id = SubtypeId(subtype) != 0 ? SubtypeId(subtype) : TypeId(type, panel.PanelType());
            if (id != 0)
                Add(id, n);
            else
                AddWithoutId(TZRLoopDevice::GetDeviceTypeString(type), n);
        }
    }

    // Counts only devices that need a base, by base type 1 to 4: five devices needing base type 2
    // give id 501, quantity 5.
    for (int b = 1; b <= kLastQuotedBase; ++b) {
        int n = 0;
        for (const TZRLoopDevice *d : devices)
            if (d->needsAbase() && static_cast<int>(d->BaseType()) == b)
                ++n;
        if (n > 0)
            Add(kFirstBase + b - 1, n);
    }

    int leds = 0;
    // The remote LEDs of all the loop's physical runs add up to one line for the loop; runs that
    // come back null are skipped.
    for (int run = 0; run < loop.PHISICAL_LOOPS_NUM(); ++run)
        if (const halvec::TPhisicalLoop *p = loop.GetRawPhisicalLoop(run))
            leds += p->RemoteLedsNumber;
    if (leds > 0)
        Add(kRemoteLeds, leds);
}

} // namespace

int32_t PanelProductId(const TZRPanel &panel)
{
    // A variant not listed returns 0; its panel line is still added, and ProductName names it
    // Unknown.
    switch (panel.PanelVariant()) {
    case Epanel_Variant::pvZR643: return 1;
    case Epanel_Variant::pvZR648: return 2;
    case Epanel_Variant::pvZR652L: return 3;
    case Epanel_Variant::pvZR652H: return 4;
    case Epanel_Variant::pvZR652UL: return 5;
    case Epanel_Variant::pvZR674L: return 6;
    case Epanel_Variant::pvZR674H: return 7;
    case Epanel_Variant::pvZR674UL: return 8;
    case Epanel_Variant::pvZR687L: return 9;
    case Epanel_Variant::pvZR687H: return 10;
    case Epanel_Variant::pvZR687UL: return 11;
    default: return 0;
    }
}

QString ProductName(int32_t productId, const halvec::TlanguageMngr *lang)
{
    // Fixed names come first, then the base range, then loop-device ids through TypeOfDeviceId;
    // anything left is Unknown.
    switch (productId) {
    case 1: return QStringLiteral("ZR643 Panel");
    case 2: return QStringLiteral("ZR648 Panel");
    case 3: return QStringLiteral("ZR652-L Panel with 1.5A PSU");
    case 4: return QStringLiteral("ZR652 Panel with 2.5A PSU");
    case 5: return QStringLiteral("ZR652-HKR Panel with 2.5A PSU");
    case kPstnCommunicator: return QStringLiteral("PSTN Communicator");
    case kIpCommunicator: return QStringLiteral("IP Communicator");
    case kSmallRepeater:
    case kLargeRepeater: return QStringLiteral("Repeater");
    case kMfi: return QStringLiteral("MFI");
    // Only this name goes through the language manager, and only when one is given; a null lang
    // keeps the English text.
    case kRemoteLeds: return lang ? lang->CaricaStringa("Remote Leds") : QStringLiteral("Remote Leds");
    default: break;
    }
    // Ids 500 to 503 map back to base types 1 to 4.
    if (productId >= kFirstBase && productId < kFirstBase + kLastQuotedBase)
        return halvec::LoopDeviceBaseTypeToText(productId - kFirstBase + 1);
    T type = T::dtNONE;
    if (TypeOfDeviceId(productId, type))
        return TZRLoopDevice::GetDeviceTypeString(type);
    return QStringLiteral("Unknown");
}

std::vector<SQuotationLine> BuildQuotationLines(const std::vector<const TZRPanel *> &panels,
                                                const std::vector<std::unique_ptr<halvec::TProductsListElement>> &priceList,
                                                const halvec::TlanguageMngr *lang)
{
    TLineBuilder builder(priceList, lang);
    // Null entries in panels are skipped.
    for (const TZRPanel *panel : panels)
        if (panel)
            builder.AddPanel(*panel);
    return builder.Take();
}

} // namespace zrc
