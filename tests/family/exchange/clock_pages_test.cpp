/*
 * Tests the engine's panel clock transfers and its DDM thresholds write against a simulated panel.
 * Each test builds a TransferRig for a link and drives a TZRMessageManager read or write. It then
 * checks the page the simulator holds, the count of batch ends, the error code and text, the
 * requests the simulator saw, and that the channel ends closed. Sealed supplies the check byte
 * each expected page ends with, so the expected pages can be written without working it out by
 * hand.
 */
#include "family/exchange/zr_message_manager.h"

#include "tests/family/exchange/transfer_rig.h"

#include <gtest/gtest.h>

using namespace zrc;
using test::TransferLink;
using test::TransferRig;
namespace sim = zrc::sim;

namespace {

// Sets the last byte so that all bytes of the page sum to zero modulo 256: for 01 02 00 the sum is
// 3, and the last byte becomes 0xFD, since 3 + 0xFD wraps to 0.
QByteArray Sealed(QByteArray page)
{
    uint8_t sum = 0;
    // The bound i + 1 < size stops before the last byte, so its old value never enters the sum; a
    // one-byte page ends as 0.
    for (int i = 0; i + 1 < page.size(); ++i)
        sum = uint8_t(sum + uint8_t(page[i]));
    page[page.size() - 1] = char(uint8_t(-sum));
    return page;
}

} // namespace

TEST(ClockTransfer, TheClockTravelsAsSixFieldsAndACheckByteOnEveryLink)
{
    for (const TransferLink link : test::kAllLinks) {
        TransferRig rig(link);
        rig.panel.PanelTime = QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59), Qt::UTC);
        EmmErrorCode code = mmeTIMED_OUT;
        // The last flag asks for the batch end; it is false here, so WritingEnds must stay 0 even
        // though the write succeeded.
        ASSERT_TRUE(rig.mm.WriteDataOraCentrale(code, true, true, false)) << test::Name(link);
        EXPECT_EQ(code, mmeNONE);
        EXPECT_EQ(rig.Page(5, 0, 0), Sealed(QByteArray::fromHex("3B3B171F0C6300"))) << test::Name(link);
        EXPECT_EQ(rig.WritingEnds(), 0);

        // Clearing PanelTime first means the date and time checked below can only have come from
        // the read.
        rig.panel.PanelTime = QDateTime();
        ASSERT_TRUE(rig.mm.ReadDataOraCentrale(code, true)) << test::Name(link);
        EXPECT_EQ(rig.panel.PanelTime.date(), QDate(2099, 12, 31));
        EXPECT_EQ(rig.panel.PanelTime.time(), QTime(23, 59, 59));
        // The read was asked to close the channel, and it must be closed afterwards on every link.
        EXPECT_FALSE(rig.channel.isOpen());
    }
}

TEST(ClockTransfer, ABlockWriteEndsTheBatchOnlyWhenAskedOrOnFailure)
{
    TransferRig rig(TransferLink::Serial);
    rig.panel.PanelTime = QDateTime(QDate(2024, 2, 29), QTime(8, 30, 0), Qt::UTC);
    EmmErrorCode code = mmeNONE;
    ASSERT_TRUE(rig.mm.WriteDataOraCentrale(code, false, false, false));
    EXPECT_EQ(rig.WritingEnds(), 0);
    // A block page is held back until its batch ends, so before the end the stored page must still
    // differ from the new time.
    EXPECT_TRUE(rig.Page(5, 0, 0) != Sealed(QByteArray::fromHex("001E081D021800"))); // not yet in effect
    ASSERT_TRUE(rig.mm.WriteDataOraCentrale(code, false, false, true));
    EXPECT_EQ(rig.WritingEnds(), 1);
    EXPECT_EQ(rig.Page(5, 0, 0), Sealed(QByteArray::fromHex("001E081D021800")));

    rig.sim.PushFault(sim::SSimFault::On(sim::kWriteBlockPage, sim::SimFault::ErrorReply, 0, 5));
    rig.mm.SetNumAttempts(1);
    // With one attempt the refused block write fails at once, yet it still ends the batch
    // (WritingEnds goes from 1 to 2) and closes the channel, though neither was asked for.
    EXPECT_FALSE(rig.mm.WriteDataOraCentrale(code, false, false, false));
    EXPECT_EQ(code, mmeERROR_MESSAGE_RECEIVED);
    EXPECT_TRUE(rig.mm.AdditionalErrorInfo.endsWith(QStringLiteral("Writing Panel Date and Time")));
    EXPECT_EQ(rig.WritingEnds(), 2);
    EXPECT_FALSE(rig.channel.isOpen());
}

TEST(ClockTransfer, AnImpossibleTimeIsRefusedAndTheCheckByteIsNotAsked)
{
    TransferRig rig(TransferLink::Serial);
    const QDateTime before(QDate(2020, 1, 1), QTime(1, 2, 3), Qt::UTC);
    rig.panel.PanelTime = before;
    rig.Image([](sim::SSimPanelImage &image) { image.pages[sim::SSimPanelImage::PageKey(5, 0, 0)] = QByteArray::fromHex("00001901011A00"); });
    EmmErrorCode code = mmeNONE;
    // The page is refused before it reaches the model: PanelTime keeps its old value and only one
    // parameters read is made, so the refusal is not retried.
    EXPECT_FALSE(rig.mm.ReadDataOraCentrale(code, true));
    EXPECT_EQ(code, mmeWRONG_DATE_TIME);
    EXPECT_EQ(rig.mm.AdditionalErrorInfo, QStringLiteral("Read wrong date time from panel"));
    EXPECT_EQ(rig.panel.PanelTime, before);
    EXPECT_EQ(rig.sim.RequestCount(sim::kReadParameters), 1);

    rig.Image([](sim::SSimPanelImage &image) { image.pages[sim::SSimPanelImage::PageKey(5, 0, 0)] = QByteArray::fromHex("0A0B0C0D0B1877"); });
    // The same rig accepts a well-formed page, so the refusal above came from the page's fields.
    EXPECT_TRUE(rig.mm.ReadDataOraCentrale(code, true));
    EXPECT_EQ(rig.panel.PanelTime.date(), QDate(2024, 11, 13));

    rig.panel.PanelTime = QDateTime(QDate(1999, 12, 31), QTime(23, 0), Qt::UTC);
    // The time is checked before anything is sent: no single-page write reaches the simulator.
    EXPECT_FALSE(rig.mm.WriteDataOraCentrale(code, true, true, false));
    EXPECT_EQ(code, mmeWRONG_DATE_TIME);
    EXPECT_EQ(rig.sim.RequestCount(sim::kWriteSinglePage), 0);
}

TEST(DdmThresholdsTransfer, ASinglePageWriteIsSentAgainAfterAnyFailureABlockPageAsTheCodeSays)
{
    // A link the engine cannot use fails with a code outside every retry set.
    for (const bool single : {true, false}) {
        TransferRig rig(TransferLink::Serial);
        // With cctNONE every attempt fails before a request is built, so the simulator counts
        // none.
        rig.channel.SetChannelType(halvec::cctNONE);
        EmmErrorCode code = mmeNONE;
        // A single-page write tries NumAttempts times with one pause between tries, while the
        // block write never pauses; with 3 attempts that is 2 sleeps for single and 0 for block.
        EXPECT_FALSE(rig.mm.WriteSetSoglieDDM(code, false, single, false));
        EXPECT_EQ(code, mmeCHANNEL_TO_USE_NOT_SET);
        // One pause between two attempts.
        EXPECT_EQ(rig.clock.sleeps.size(), single ? size_t(rig.mm.NumAttempts() - 1) : 0u) << single;
        EXPECT_EQ(rig.sim.RequestCount(), 0);
    }
    {
        // The panel's page check refused the first two sends, the third is taken.
        TransferRig rig(TransferLink::Serial);
        for (int i = 0; i < 2; ++i)
            rig.sim.PushFault(sim::SSimFault::On(sim::kWriteSinglePage, sim::SimFault::ErrorReply, 0, 5));
        EmmErrorCode code = mmeNONE;
        ASSERT_TRUE(rig.mm.WriteSetSoglieDDM(code, true, true, false)) << qPrintable(rig.mm.AdditionalErrorInfo);
        // Two refusals and one success make three single-page requests; this relies on the attempt
        // count being at least three.
        EXPECT_EQ(rig.Requests(sim::kWriteSinglePage).size(), 3u);
        EXPECT_EQ(rig.Page(20, 0, 0).size(), 64);
    }
}
