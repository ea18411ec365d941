// The window's own operations (a page's clock, PSTN, language or version reads, the gate read
// before a send) outside read all, send all and a page's own read: every answer they take on
// trust is shown in step before it is handed on, so one copy on a clean line never leaves the
// model holding another page.

#include "family/codecs/clock_test_page_codecs.h"
#include "family/codecs/communicator_page_codecs.h"
#include "family/codecs/programming_pages.h"
#include "family/exchange/zr_message_manager.h"
#include "family/zr_panel.h"

#include "tests/family/exchange/transfer_rig.h"
#include "tests/sim/simulated_panel.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace zrc;
namespace sim = zrc::sim;

namespace {

constexpr auto kDst = static_cast<uint8_t>(EzrProgrammingPage_Type::ppDAYLIGHT_SAVING_TIME_TABLE);
constexpr auto kBook = static_cast<uint8_t>(EzrProgrammingPage_Type::ppLABELS_ADDRESS_BOOK_PSTN);
constexpr auto kClock = static_cast<uint8_t>(EzrProgrammingPage_Type::ppDATE_TIME);

QByteArray Address(uint8_t kind, uint8_t p1, uint8_t p2 = 0)
{
    return QByteArray().append(char(kind)).append(char(p1)).append(char(p2));
}

// The panel's daylight-saving table, each page its own entries; the model's table emptied.
void DistinctDstPages(test::TransferRig &rig)
{
    rig.panel.ResetDaylightSavingTimeTable(0, 2003);
    rig.panel.DaylightSavingTimeTableValid = true;
    const QByteArray pages[2] = {EncodeDaylightSavingPages(rig.panel, 0), EncodeDaylightSavingPages(rig.panel, 1)};
    rig.Image([&](sim::SSimPanelImage &image) {
        for (uint8_t p = 0; p < 2; ++p)
            image.pages[sim::SSimPanelImage::PageKey(kDst, p, 0)] = pages[p];
    });
    rig.panel.ResetDaylightSavingTimeTable(0, 2040);
}

QByteArray DstAsHeld(test::TransferRig &rig)
{
    return EncodeDaylightSavingPages(rig.panel, 0) + EncodeDaylightSavingPages(rig.panel, 1);
}

// A copy of the answer to the first request of `word` (whose payload begins with `prefix`)
// `copyBehindMs` behind it, and a panel that takes `turnaroundMs` over every later request of
// that word: the copy is taken for the next answer unless something shows the line out of step.
void OneCopyThenASlowPanel(sim::SimulatedPanel &panel, uint16_t word, const QByteArray &prefix, int copyBehindMs,
                           int turnaroundMs)
{
    sim::SSimFault copy = sim::SSimFault::On(word, sim::SimFault::Doubled);
    copy.payloadPrefix = prefix;
    copy.delayMs = copyBehindMs;
    panel.PushFault(copy);
    panel.SetFaultChooser([word, turnaroundMs](const sim::SSimRequest &request) {
        sim::SSimFault fault;
        if (request.word == word)
            fault.turnaroundMs = turnaroundMs;
        return fault;
    });
}

// A window operation: what it reads, how its first request begins, what makes the panel's
// pages tell apart, the operation, and what the model (or the operation) holds after it.
struct SWindowRead
{
    const char *name;
    uint16_t word;
    QByteArray firstRequest;
    std::function<void(test::TransferRig &)> distinct;
    std::function<bool(test::TransferRig &, EmmErrorCode &, QByteArray &)> run;
};

std::vector<SWindowRead> WindowReads()
{
    const auto held = [](const QString &text) { return text.toUtf8(); };
    return {
        {"clock page: daylight-saving table", sim::kReadParameters, Address(kDst, 0), DistinctDstPages,
         [](test::TransferRig &rig, EmmErrorCode &code, QByteArray &out) {
             const bool ok = rig.mm.ReadTabellaOraLegale(code, true);
             out = DstAsHeld(rig);
             return ok;
         }},
        {"clock page: date and time", sim::kReadParameters, Address(kClock, 0),
         [](test::TransferRig &rig) {
             rig.Image([](sim::SSimPanelImage &image) {
                 image.pages[sim::SSimPanelImage::PageKey(kClock, 0, 0)] = QByteArray::fromHex("0b1e0c0f061a00");
             });
         },
         [held](test::TransferRig &rig, EmmErrorCode &code, QByteArray &out) {
             const bool ok = rig.mm.ReadDataOraCentrale(code, true);
             out = held(rig.panel.PanelTime.toString(Qt::ISODate));
             return ok;
         }},
        {"PSTN page: address-book labels", sim::kReadParameters, Address(kBook, 1),
         [](test::TransferRig &rig) {
             rig.Image([](sim::SSimPanelImage &image) {
                 for (uint8_t p = 1; p <= 3; ++p) {
                     QByteArray page;
                     for (int n = 0; page.size() < kBlockPageSize; ++n)
                         page += QStringLiteral("P%1N%2").arg(p).arg(n, 2, 10, QLatin1Char('0')).toLatin1();
                     image.pages[sim::SSimPanelImage::PageKey(kBook, p, 0)] = page.left(kBlockPageSize);
                 }
             });
         },
         [](test::TransferRig &rig, EmmErrorCode &code, QByteArray &out) {
             const bool ok = rig.mm.ReadPSTNAddressBookLabels(code, true);
             out = EncodePstnAddressBookLabels(rig.panel);
             return ok;
         }},
        {"language tab: language names", sim::kReadParameters,
         Address(static_cast<uint8_t>(EzrProgrammingPage_Type::ppSTRINGS_MAIN_CTRLR), 0), {},
         [held](test::TransferRig &rig, EmmErrorCode &code, QByteArray &out) {
             const bool ok = rig.mm.ReadPanelLanguagesNames(code, true);
             out = held(rig.panel.Languages().join(QLatin1Char('|')) + QString::number(rig.panel.ActiveLanguage()));
             return ok;
         }},
        {"details page: versions", sim::kReadVersion, {}, {},
         [held](test::TransferRig &rig, EmmErrorCode &code, QByteArray &out) {
             std::vector<std::unique_ptr<halvec::TMcuFirmware>> list;
             const bool ok = rig.mm.SpecialReadVersioniTotale(code, list);
             for (const auto &fw : list)
                 out += held(fw->Version().AsString()) + ';';
             return ok;
         }},
        {"gate read before a send: options delays", sim::kReadParameters, {}, {},
         [held](test::TransferRig &rig, EmmErrorCode &code, QByteArray &out) {
             int a = 0, b = 0, c = 0;
             const bool ok = rig.mm.ReadGeneralOptionsDelays(code, a, b, c);
             out = held(QStringLiteral("%1 %2 %3").arg(a).arg(b).arg(c));
             return ok;
         }},
    };
}

struct SLine
{
    test::TransferLink link;
    int baud;
};

const SLine kLines[] = {{test::TransferLink::Serial, 115200}, {test::TransferLink::Serial, 0}, {test::TransferLink::Tcp, 0}};

} // namespace

// The daylight-saving table of the clock page: page 0's answer comes twice, 10 ms apart, and the
// panel takes 50 ms over page 1. The copy is taken for page 1's answer; the check that follows
// meets page 1's own answer, the line is out of step, and page 1 is read again, confirmed.
TEST(WindowStep, ACopiedFirstPageOfTheDaylightSavingTableLeavesBothPagesRight)
{
    test::TransferRig rig(test::TransferLink::Serial);
    rig.clock.shortTimeoutMs = 250;
    DistinctDstPages(rig);
    const QByteArray onThePanel = rig.Page(kDst, 0, 0) + rig.Page(kDst, 1, 0);
    ASSERT_NE(rig.Page(kDst, 0, 0), rig.Page(kDst, 1, 0));
    OneCopyThenASlowPanel(rig.sim, sim::kReadParameters, Address(kDst, 0), 10, 50);
    EmmErrorCode code = mmeNONE;

    const bool read = rig.mm.ReadTabellaOraLegale(code, true);

    ASSERT_TRUE(read) << rig.mm.LastAdditionalErrorInfo().toStdString();
    EXPECT_EQ(DstAsHeld(rig), onThePanel);
    EXPECT_FALSE(rig.channel.isOpen());
}

// Each read of the window, with one copy on a clean line over a paced and an unpaced
// pseudo-terminal and TCP, ends as it ends on a clean line: with what the panel holds.
TEST(WindowStep, OneCopyOnAWindowReadNeverLeavesAWrongPage)
{
    for (const SWindowRead &op : WindowReads()) {
        QByteArray clean;
        {
            test::TransferRig rig(test::TransferLink::Serial);
            rig.clock.shortTimeoutMs = 250;
            if (op.distinct)
                op.distinct(rig);
            EmmErrorCode code = mmeNONE;
            ASSERT_TRUE(op.run(rig, code, clean)) << op.name << ": " << rig.mm.LastAdditionalErrorInfo().toStdString();
        }
        for (const SLine &line : kLines) {
            for (const int copyBehindMs : {10}) {
                SCOPED_TRACE(std::string(op.name) + " over " + test::Name(line.link) + " at " + std::to_string(line.baud) +
                             " Bd, copy " + std::to_string(copyBehindMs) + " ms behind");
                test::TransferRig rig(line.link);
                rig.clock.shortTimeoutMs = 250;
                rig.sim.SetLineSpeed(line.baud);
                if (op.distinct)
                    op.distinct(rig);
                OneCopyThenASlowPanel(rig.sim, op.word, op.firstRequest, copyBehindMs, 50);
                EmmErrorCode code = mmeNONE;
                QByteArray held;

                const bool ok = op.run(rig, code, held);

                ASSERT_TRUE(ok) << rig.mm.LastAdditionalErrorInfo().toStdString();
                EXPECT_EQ(held, clean);
                EXPECT_FALSE(rig.channel.isOpen());
            }
        }
    }
}
