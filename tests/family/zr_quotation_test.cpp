/*
 * Tests how BuildQuotationLines turns panels and a price list into quotation lines, each with a
 * product id, a quantity, a name and the price-list codes that share that id. A fixture panel with
 * set board presence gives three fixed lines, and loop devices placed on it with Place add lines
 * after those. ProductName, mapping an id to a name, is checked on its own.
 */
#include "family/zr_quotation.h"

#include "tests/family/zr_test_panel.h"

#include "family/devices/zr_loop_device_factory.h"

#include <gtest/gtest.h>

using namespace zrc;
using halvec::ELoopDevice_Type;
using halvec::ELoopDeviceSub_Type;
using zrc::test::TTestZRPanel;

namespace {

using TPriceList = std::vector<std::unique_ptr<halvec::TProductsListElement>>;

// Each element uses its code as both name and code and takes the given id; several codes may share
// one id.
TPriceList PriceList(std::initializer_list<std::pair<const char *, int32_t>> items)
{
    TPriceList list;
    for (const auto &[code, id] : items) {
        auto item = std::make_unique<halvec::TProductsListElement>(QString::fromLatin1(code));
        item->data.Code = QString::fromLatin1(code);
        item->data.swelid = id;
        list.push_back(std::move(item));
    }
    return list;
}

// Comparable form of a line, so a whole result is checked with one EXPECT_EQ; operator<< lets
// gtest print a mismatch.
struct SLineView
{
    int32_t id;
    int32_t quantity;
    std::vector<QString> codes;
    bool operator==(const SLineView &) const = default;
};

std::ostream &operator<<(std::ostream &os, const SLineView &l)
{
    os << "{" << l.id << " x" << l.quantity << ":";
    for (const QString &c : l.codes)
        os << " " << c.toStdString();
    return os << "}";
}

std::vector<SLineView> View(const std::vector<SQuotationLine> &lines)
{
    std::vector<SLineView> view;
    for (const SQuotationLine &l : lines) {
        // Only the price-list codes of a line are kept, not its name.
        SLineView v{l.Swelid, l.Quantity, {}};
        for (const halvec::SListinoElement &p : l.ProductsListElements)
            v.codes.push_back(p.Code);
        view.push_back(v);
    }
    return view;
}

// A ZR652-H with its IP board fitted, its PSTN board not, both repeaters fitted and its MFI
// board with a supply of its own.
std::unique_ptr<TTestZRPanel> WorkedExamplePanel()
{
    auto panel = std::make_unique<TTestZRPanel>(halvec::Epanel_Variant::pvZR652H);
    panel->CommunicatorIP()->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
    panel->CommunicatorPSTN()->Presence = halvec::Epresence_Type::prtNOT_PRESENT;
    for (int r = 0; r < 2; ++r)
        panel->Repeaters(r)->Presence = halvec::Epresence_Type::prtPRESENT_NOT_ENABLED;
    panel->Mfis(0)->Presence = halvec::Epresence_Type::prtPRESENT_AND_ENABLED;
    panel->Mfis(0)->SetHasOwnPwrSupply(true);
    return panel;
}

TZRLoopDevice *Place(TZRPanel &panel, int loop, int slot, ELoopDevice_Type type,
                     ELoopDeviceSub_Type subtype = ELoopDeviceSub_Type::dstNONE)
{
    // Made for the panel's type and its main controller firmware version; the slot number also
    // forms the device's name.
    auto device = CreateLoopDevice(QStringLiteral("D%1").arg(slot), panel.LogicLoop(loop), slot, slot + 1, type,
                                   panel.PanelType(), panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version());
    EXPECT_TRUE(device);
    // The subtype is set only when given, so dstNONE keeps the factory's choice.
    if (subtype != ELoopDeviceSub_Type::dstNONE)
        device->SetSubtype(subtype);
    // The cast relies on AddRawDevice returning the added device as a TZRLoopDevice.
    return static_cast<TZRLoopDevice *>(panel.LogicLoop(loop)->AddRawDevice(std::move(device), 0));
}

} // namespace

TEST(Quotation, WorkedExampleBeginsWithThePanelItsIpBoardAndItsRepeaters)
{
    const auto panel = WorkedExamplePanel();
    // IP-A and IP-B share id 12 and so appear together under one line; the absent PSTN board and
    // the fitted MFI board with its own supply give no line.
    const TPriceList prices =
        PriceList({{"P652H", 4}, {"IP-A", 12}, {"REP", 20}, {"IP-B", 12}, {"PSTN", 11}, {"MFI", 21}});
    const auto lines = BuildQuotationLines({panel.get()}, prices, nullptr);
    const std::vector<SLineView> expected = {
        {4, 1, {"P652H"}},
        {12, 1, {"IP-A", "IP-B"}},
        {20, 2, {"REP"}},
    };
    EXPECT_EQ(View(lines), expected);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].Name, QStringLiteral("ZR652 Panel with 2.5A PSU"));
    EXPECT_EQ(lines[1].Name, QStringLiteral("IP Communicator"));
    EXPECT_EQ(lines[2].Name, QStringLiteral("Repeater"));
}

TEST(Quotation, DevicesAreCountedByTypeAndColourVersion)
{
    auto panel = WorkedExamplePanel();
    TZRLogicLoop &loop = *panel->LogicLoop(0);
    // ZR336PS is added to the accepted types so that it is counted.
    halvec::SLoopDeviceSet_Type accepted = loop.AvailableDeviceTypes();
    accepted.Include(ELoopDevice_Type::dtZR336PS);
    loop.SetAvailableDeviceTypes(accepted);
    Place(*panel, 0, 0, ELoopDevice_Type::dtVOTA5xx, ELoopDeviceSub_Type::dstVOTA520R);
    Place(*panel, 0, 1, ELoopDevice_Type::dtVOTA5xx, ELoopDeviceSub_Type::dstVOTA520W);
    Place(*panel, 0, 2, ELoopDevice_Type::dtVOTA5xx, ELoopDeviceSub_Type::dstVOTA520R);
    Place(*panel, 0, 3, ELoopDevice_Type::dt533H);
    Place(*panel, 0, 4, ELoopDevice_Type::dtZR336PS);
    Place(*panel, 0, 5, ELoopDevice_Type::dt533PH);
    // 2 and 3 remote LEDs on physical loops 0 and 2 make one Remote Leds line of 5.
    loop.GetRawPhisicalLoop(0)->RemoteLedsNumber = 2;
    loop.GetRawPhisicalLoop(2)->RemoteLedsNumber = 3;

    const TPriceList prices = PriceList({{"VOTA-R", 130}, {"LED", 30}});
    const auto lines = BuildQuotationLines({panel.get()}, prices, nullptr);
    const std::vector<SLineView> all = View(lines);
    // Skips the three lines of the worked example panel.
    const std::vector<SLineView> devices(all.begin() + 3, all.end());
    // The two VOTA520R share id 130 with quantity 2 while the VOTA520W has 131; ZR336PS appears
    // with id 0; only ids found in the price list carry codes.
    const std::vector<SLineView> expected = {
        {100, 1, {}},
        {102, 1, {}},
        {130, 2, {"VOTA-R"}},
        {131, 1, {}},
        {0, 1, {}},
        {500, 2, {}},
        {30, 5, {"LED"}},
    };
    EXPECT_EQ(devices, expected);
    // A device kind without a product id of its own is a line of its own, not counted under
    // the line before it.
    ASSERT_EQ(lines.size(), 10u);
    // Line order follows neither placement nor id: 533PH, placed last, gives the first device
    // line.
    EXPECT_EQ(lines[7].Name, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dtZR336PS));
    EXPECT_EQ(lines[3].Name, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533PH));
    EXPECT_EQ(lines[4].Name, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533H));
    EXPECT_EQ(lines[5].Name, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dtVOTA5xx));
    EXPECT_EQ(lines[8].Name, QStringLiteral("NORMAL"));
    EXPECT_EQ(lines[9].Name, QStringLiteral("Remote Leds"));
}

TEST(Quotation, TypesTheLoopDoesNotAcceptAreNotCounted)
{
    auto panel = WorkedExamplePanel();
    Place(*panel, 0, 0, ELoopDevice_Type::dtZR351AVB);
    // The device is placed, but the loop does not accept its type, so with an empty price list
    // only the three panel lines remain.
    ASSERT_FALSE(panel->LogicLoop(0)->AvailableDeviceTypes().Contains(ELoopDevice_Type::dtZR351AVB));
    EXPECT_EQ(BuildQuotationLines({panel.get()}, {}, nullptr).size(), 3u);
}

TEST(Quotation, ProductNames)
{
    struct Case
    {
        int32_t id;
        QString name;
    };
    // Ids 102 and 218 both give the 533H name; ids with no product, such as 7, 504 and 999, give
    // "Unknown".
    const std::vector<Case> cases = {
        {1, QStringLiteral("ZR643 Panel")},
        {3, QStringLiteral("ZR652-L Panel with 1.5A PSU")},
        {5, QStringLiteral("ZR652-HKR Panel with 2.5A PSU")},
        {7, QStringLiteral("Unknown")},
        {11, QStringLiteral("PSTN Communicator")},
        {21, QStringLiteral("MFI")},
        {22, QStringLiteral("Repeater")},
        {102, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533H)},
        {218, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dt533H)},
        {106, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dtGEW533)},
        {219, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dtCP558)},
        {135, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dtVOTE5xx)},
        {216, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dtZR351AVx)},
        {217, TZRLoopDevice::GetDeviceTypeString(ELoopDevice_Type::dtZR355AVR)},
        {500, QStringLiteral("NORMAL")},
        {503, QStringLiteral("SOUNDER")},
        {504, QStringLiteral("Unknown")},
        {999, QStringLiteral("Unknown")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ProductName(c.id, nullptr), c.name) << c.id;
}
