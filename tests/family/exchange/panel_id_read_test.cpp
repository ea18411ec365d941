/*
 * Tests ReadPanelId against a simulated panel whose options block holds a different identity from
 * the model's. After VerifyCentrale fails with mmeWRONG_PANEL_ID, a successful read takes the
 * panel's identity, so a second check passes and the channel is closed. A garbled, short or silent
 * page is asked for only once and leaves the model's identity alone. An error reply is reported as
 * a failure and changes nothing.
 */
#include "family/exchange/zr_message_manager.h"

#include "tests/family/exchange/transfer_rig.h"

#include <gtest/gtest.h>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
namespace sim = zrc::sim;

TEST(PanelIdRead, TakesThePanelsIdentitySoThatTheCheckPassesAfterwardsOnEveryLink)
{
    for (const TransferLink link : test::kAllLinks) {
        TransferRig rig(link);
        rig.panel.SetPanelId(QStringLiteral("5678"));
        // Field 55 of the panel's options block carries the raw identity "1234", against the
        // model's "5678".
        rig.OptionsField(55, sim::SimRawPanelId("1234"));
        uint8_t language = 0;
        EmmErrorCode code = mmeNONE;
        // The first check must fail, so that the later pass is owed to ReadPanelId alone.
        ASSERT_FALSE(rig.mm.VerifyCentrale(code, language, true, QStringLiteral("58314"), true)) << test::Name(link);
        ASSERT_EQ(code, mmeWRONG_PANEL_ID);

        EXPECT_TRUE(rig.mm.ReadPanelId(code)) << test::Name(link) << qPrintable(rig.mm.AdditionalErrorInfo);
        EXPECT_EQ(code, mmeNONE);
        EXPECT_EQ(rig.panel.PanelId(), QStringLiteral("1234")) << test::Name(link);
        EXPECT_FALSE(rig.channel.isOpen()) << test::Name(link);
        EXPECT_TRUE(rig.mm.VerifyCentrale(code, language, true, QStringLiteral("58314"), true)) << test::Name(link);
    }
}

TEST(PanelIdRead, ABadOrMissingBlockIsNotRepeatedAndLeavesTheIdentity)
{
    struct Case {
        const char *name;
        sim::SimFault fault;
        EmmErrorCode code;
        QString detail;
    };
    const Case cases[] = {
        {"wrong check byte", sim::SimFault::PageCheckOff, mmeWRONG_PAGE_CHECKSUM, QStringLiteral("Reading Panel ID")},
        {"cut short", sim::SimFault::PageCutShort, mmeWRONG_PAGE_CHECKSUM, QStringLiteral("Reading Panel ID")},
        {"silent", sim::SimFault::Silence, mmeTIMED_OUT, QString()},
    };
    for (const Case &c : cases) {
        TransferRig rig(TransferLink::Serial);
        rig.ShortTimeouts();
        rig.panel.SetPanelId(QStringLiteral("5678"));
        rig.OptionsField(55, sim::SimRawPanelId("1234"));
        // A standing fault hits every request, so a retry would meet it again.
        rig.sim.SetStandingFault({c.fault});
        EmmErrorCode code = mmeNONE;
        EXPECT_FALSE(rig.mm.ReadPanelId(code)) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        if (!c.detail.isEmpty()) {
            EXPECT_EQ(rig.mm.AdditionalErrorInfo, c.detail) << c.name;
        }
        // One read request despite the standing fault, so the block is never asked for again.
        EXPECT_EQ(rig.sim.RequestCount(sim::kReadParameters), 1) << c.name;
        EXPECT_EQ(rig.panel.PanelId(), QStringLiteral("5678")) << c.name;
        EXPECT_FALSE(rig.channel.isOpen()) << c.name;
    }
}

TEST(PanelIdRead, AnErrorReplyOfThePanelIsReportedAndChangesNothing)
{
    TransferRig rig(TransferLink::Serial);
    rig.panel.SetPanelId(QStringLiteral("5678"));
    // Every request gets an error reply, and only a non-none code is required.
    rig.sim.SetStandingFault(sim::SSimFault::On(0, sim::SimFault::ErrorReply, 0, sim::kErrWrongPageChecksum));
    EmmErrorCode code = mmeNONE;
    EXPECT_FALSE(rig.mm.ReadPanelId(code));
    EXPECT_NE(code, mmeNONE);
    EXPECT_EQ(rig.panel.PanelId(), QStringLiteral("5678"));
}
