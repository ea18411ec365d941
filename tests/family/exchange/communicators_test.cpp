#include "family/exchange/zr_message_manager.h"

#include "platform/link/zirvander_requests.h"
#include "tests/family/exchange/transfer_rig.h"

#include <gtest/gtest.h>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
namespace sim = zrc::sim;
using halvec::Epresence_Type;
using halvec::EPanelCommunicator_Type;

TEST(CommunicatorTransfers, PresenceComesFromTheOptionsPage)
{
    struct Case {
        uint8_t bits;
        Epresence_Type pstn;
        Epresence_Type ip;
    };
    const Case cases[] = {
        {0x00, Epresence_Type::prtNOT_PRESENT, Epresence_Type::prtNOT_PRESENT},
        {0x33, Epresence_Type::prtPRESENT_AND_ENABLED, Epresence_Type::prtPRESENT_AND_ENABLED},
        {0x21, Epresence_Type::prtPRESENT_NOT_ENABLED, Epresence_Type::prtNOT_PRESENT},
        {0x12, Epresence_Type::prtNOT_PRESENT, Epresence_Type::prtPRESENT_NOT_ENABLED},
    };
    TransferRig rig(TransferLink::Serial);
    for (const Case &c : cases) {
        rig.OptionsField(59, QByteArray(1, char(c.bits)));
        EmmErrorCode code = mmeNONE;
        EXPECT_EQ(rig.mm.ReadCommunicatorPresence(code, EPanelCommunicator_Type::pcPSTN), c.pstn) << int(c.bits);
        EXPECT_EQ(rig.mm.ReadCommunicatorPresence(code, EPanelCommunicator_Type::pcIP), c.ip) << int(c.bits);
        EXPECT_EQ(code, mmeNONE);
        EXPECT_FALSE(rig.channel.isOpen());
    }
    rig.sim.PushFault(sim::SSimFault::On(sim::kReadParameters, sim::SimFault::PageCheckOff));
    EmmErrorCode code = mmeNONE;
    EXPECT_EQ(rig.mm.ReadCommunicatorPresence(code, EPanelCommunicator_Type::pcPSTN), Epresence_Type::prtNONE);
    EXPECT_EQ(code, mmeWRONG_PAGE_CHECKSUM);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Reading Communicator presence"));
}

TEST(CommunicatorTransfers, NetworkEventsPagesTravelAsTheyAreInBothWriteModes)
{
    for (const TransferLink link : test::kAllLinks) {
        TransferRig rig(link);
        QByteArray record(64, 0);
        record[3] = 0x21;
        record[63] = char(-0x21);
        EmmErrorCode code = mmeNONE;
        ASSERT_TRUE(rig.mm.WriteIpNetworkEvents(code, record, false, true, false)) << test::Name(link);
        EXPECT_EQ(rig.Page(16, 0, 0), record);
        record[4] = 0x01;
        record[63] = char(-0x22);
        ASSERT_TRUE(rig.mm.WritePSTNNetworkEvents(code, record, true, false, true));
        EXPECT_EQ(rig.WritingEnds(), 1);
        QByteArray back;
        ASSERT_TRUE(rig.mm.ReadIpNetWorkEventsData(code, back, true));
        EXPECT_EQ(back, record);
        EXPECT_EQ(rig.Requests(sim::kWriteSinglePage).at(0).payload.at(0), 16);
        EXPECT_EQ(rig.Requests(sim::kWriteBlockPage).at(0).payload.at(0), 16);
    }
}

TEST(CommunicatorTransfers, APstnSectionIsReadThroughTheBridge)
{
    TransferRig rig(TransferLink::Serial);
    rig.Image([](sim::SSimPanelImage &image) {
        sim::SetSimPstnSection(image, 101, QByteArray::fromHex("00020A05") + QByteArray(16, char(15)));
        image.full.bridgeOpen = true;
    });
    QByteArray data;
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.ReadPSTNSectionData(code, 101, 0, data)) << qPrintable(rig.mm.AdditionalErrorInfo);
    EXPECT_EQ(data, QByteArray::fromHex("00020A05") + QByteArray(16, char(15)));
    ASSERT_TRUE(rig.mm.ReadPSTNSectionData(code, 101, 40, data));
    EXPECT_EQ(data.size(), 40);

    // A memory answer of another address is no answer to the read.
    rig.mm.SetNumAttempts(1);
    rig.sim.SetHandler(sim::kPacketBridgeRead, [](const sim::SSimRequest &r, sim::SSimPanelImage &) {
        if (uint8_t(r.payload.at(1)) == 8)
            return sim::SSimReply::Ok(sim::kPacketBridgeRead, QByteArray::fromHex("8009006501000014"));
        return sim::SSimReply::Ok(sim::kPacketBridgeRead, QByteArray::fromHex("800B0001") + QByteArray(20, 0));
    });
    EXPECT_FALSE(rig.mm.ReadPSTNSectionData(code, 101, 0, data));
    EXPECT_EQ(code, mmeWRONG_DATA_RECEIVED);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo,
              QStringLiteral("Read wrong Bridged message received PSTN EEPROM Read Response for Section 101"));
}
