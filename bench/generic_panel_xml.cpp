// Saving and loading a generic panel at the largest dimensions of the family, beside pugixml's
// own parse of the same document, each reported as time per megabyte of XML.

#include "platform/model/halvec_panel.h"
#include "platform/model/xml_children.h"
#include "platform/xml_utils.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

using namespace halvec;

namespace {

// The constants set the panel's dimensions. They are passed to the THalvecPanel constructor and
// bound every fill and read loop below: 2 logic loops of 3 runs with 250 addresses each, 256
// zones, 20 outputs, and so on.
constexpr uint8_t kLogicLoops = 2;
constexpr uint8_t kRunsPerLoop = 3;
constexpr uint16_t kAddresses = 250;
constexpr uint16_t kZones = 256;
constexpr uint8_t kOutputs = 20;
constexpr uint8_t kCommunicators = 2;
constexpr int kFirmwares = 2;
constexpr uint8_t kBatteries = 2;
constexpr uint8_t kUsers = 10;
constexpr uint8_t kLanguages = 2;
constexpr uint8_t kDelays = 5;
constexpr uint8_t kEvents = 46;
// kLogEntries caps both the records Fill pushes and the entries FromXmlNode reads back, so a save
// and a load handle the same count.
constexpr int kLogEntries = 4001;
constexpr int kCommEvents = 10;

// Builds a device with two input channels, one output channel and a base. Its loop address is slot
// + 1 and its zone is slot % kZones + 1. Slot 249 gives address 250 and zone 250, and since slots
// stay below kZones the zone always equals the address in Fill.
std::unique_ptr<TLoopDevice> MakeDevice(TNamed *owner, int slot)
{
    auto dev = std::make_unique<TLoopDevice>(QStringLiteral("Device %1").arg(slot + 1), owner, slot, 1, 7, 1, 2, 1);
    dev->SetAddressOnLoop(static_cast<uint16_t>(slot + 1));
    dev->SetZone(0, static_cast<uint16_t>(slot % kZones + 1));
    for (int i = 0; i < 2; ++i) {
        auto in = std::make_unique<TInputChannel>(QStringLiteral("Input %1").arg(i + 1), dev.get(), i, 1, true);
        in->zones[0] = static_cast<uint16_t>(slot % kZones + 1);
        dev->SetInputChannel(i, std::move(in));
    }
    auto out = std::make_unique<TOutputChannel>("Output 1", dev.get(), 0, 2, 4, true);
    out->triggerDevices[0] = {1, static_cast<uint16_t>(slot + 1), 0};
    dev->SetOutputChannel(0, std::move(out));
    dev->SetRawBase(std::make_unique<TLoopDeviceBase>("Base", dev.get(), 0));
    dev->SetLoadingUnitsAc(1.5);
    dev->SetNumActivationPoints(1);
    return dev;
}

// Creates its devices from the file as the family's loops do.
class TBenchLoop : public TLogicLoop
{
public:
    TBenchLoop(TNamed *owner, int idx) : TLogicLoop(QStringLiteral("Loop %1").arg(idx + 1), owner, idx, kRunsPerLoop, kAddresses) {}

    void Fill()
    {
        // Devices go round-robin over the runs: slot 0 to run 0, slot 1 to run 1, slot 2 to run 2,
        // slot 3 back to run 0. The 250 slots leave runs of 84, 83 and 83 devices.
        for (int slot = 0; slot < kAddresses; ++slot)
            AddRawDevice(MakeDevice(this, slot), slot % kRunsPerLoop);
    }

    // The base loop is read first. Then each "devices" child that has an "onPhisicalLoop"
    // attribute becomes a new device on the run that attribute names, and children without it are
    // skipped. Each device starts from MakeDevice's slot-0 defaults and is then overwritten from
    // its XML, and it is added to whatever the loop already holds.
    void FromXmlNode(pugi::xml_node source) override
    {
        TLogicLoop::FromXmlNode(source);
        for (pugi::xml_node child : XmlChildElements(XmlChild(source, "devices"))) {
            int32_t run = 0;
            if (!XmlReadIntAttr(child, "onPhisicalLoop", run))
                continue;
            auto dev = MakeDevice(this, 0);
            dev->FromXmlNode(child);
            AddRawDevice(std::move(dev), run);
        }
    }
};

class TBenchCommunicator : public TPanelCommunicator
{
public:
    TBenchCommunicator(TNamed *owner, int idx)
        : TPanelCommunicator(QStringLiteral("Comm %1").arg(idx), owner, idx, EPanelCommunicator_Type::pcIP, 0,
                             kCommEvents, 0)
    {
        // Each communicator gets kCommEvents internal events, indexed 0 to 9.
        for (int i = 0; i < kCommEvents; ++i)
            SetInternalEvent(i, std::make_unique<TComm_Event>(8, static_cast<uint8_t>(i), "Event", this));
    }
};

// Pairs the i-th element child of list with the object getter returns for i, up to the smaller of
// the child count and count. With 25 children and count 20, only 20 are read. A null object skips
// its child.
template <typename T>
void ReadByPosition(pugi::xml_node list, int count, T getter)
{
    const std::vector<pugi::xml_node> children = XmlChildElements(list);
    const int n = std::min(static_cast<int>(children.size()), count);
    for (int i = 0; i < n; ++i)
        if (auto *object = getter(i))
            object->FromXmlNode(children[i]);
}

// A panel of the largest model, filled and read back the way the family panel does it.
class TBenchPanel : public THalvecPanel
{
public:
    // Every slot of every collection is created here, but the loops start empty. Devices and the
    // log come only from Fill or FromXmlNode, so a load into a fresh panel does not double them.
    TBenchPanel()
        : THalvecPanel("Bench panel", nullptr, 0, kLogicLoops, kZones, kOutputs, kCommunicators, kFirmwares,
                       kBatteries, kUsers, kLanguages, kDelays, kEvents)
    {
        for (int i = 0; i < kLogicLoops; ++i)
            SetRawLogicLoop(std::make_unique<TBenchLoop>(this, i), i);
        for (int i = 0; i < kOutputs; ++i)
            SetRawOutput(i, std::make_unique<TOutputChannel>(QStringLiteral("Out %1").arg(i + 1), this, i, 4, 8, true));
        for (int i = 0; i < kZones; ++i)
            SetRawZone(i, std::make_unique<TZone>(QStringLiteral("Zone %1").arg(i + 1), this, i));
        for (int i = 0; i < kBatteries; ++i)
            SetRawBattery(i, std::make_unique<TBattery>("Battery", this, i));
        for (int i = 0; i < kUsers; ++i)
            SetRawUser(i, std::make_unique<TPanelUser>(QStringLiteral("User %1").arg(i + 1), this, i));
        for (int i = 0; i < kEvents; ++i)
            SetRawEvent(i, std::make_unique<TComm_Event>(8, static_cast<uint8_t>(i), "Event", this));
        for (int i = 0; i < kCommunicators; ++i)
            SetRawCommunicator(i, std::make_unique<TBenchCommunicator>(this, i));
        for (int i = 0; i < kDelays; ++i)
            SetRawDelay(i, std::make_unique<TAlarmDelay>(QStringLiteral("T%1").arg(i + 1), this, i, 30 * i));
        SetRawPowerSupply(std::make_unique<TPowerSupply>("PSU"));
        // The two names give Languages() two entries, which in turn bound how many "languages"
        // children FromXmlNode reads.
        Languages() << "ENGLISH" << "ITALIANO";
        InitPanelId(EBrand_Type::pbZIRVANDER, "0000");
    }

    // Fills both loops with 250 devices each and the log with kLogEntries 20-byte records of 0x11.
    // It must run before saving for the XML to hold the full panel.
    void Fill()
    {
        for (int i = 0; i < kLogicLoops; ++i)
            static_cast<TBenchLoop *>(GetRawLoop(i))->Fill();
        QByteArray record(20, '\x11');
        for (int i = 0; i < kLogEntries; ++i)
            PanelLog().push_back(std::make_unique<TLogEntry>(QString(), this, i, record));
    }

    void FromXmlNode(pugi::xml_node source) override
    {
        // The base panel reads first. Each collection is then read by position into the objects
        // the constructor made, limited by the panel's own dimension accessors.
        THalvecPanel::FromXmlNode(source);
        ReadByPosition(XmlChild(source, "logicLoops"), LOGICAL_LOOPS_NUM(), [&](int i) { return GetRawLoop(i); });
        ReadByPosition(XmlChild(source, "outputs"), OUTPUTS_NUM(), [&](int i) { return GetRawOutput(i); });
        ReadByPosition(XmlChild(source, "zones"), ZONES_NUM(), [&](int i) { return GetRawZone(i); });
        ReadByPosition(XmlChild(source, "batteries"), NUM_BATTERIES(), [&](int i) { return GetRawBattery(i); });
        ReadByPosition(XmlChild(source, "users"), NUM_USERS(), [&](int i) { return GetRawUser(i); });
        ReadByPosition(XmlChild(source, "events"), NUM_EVENTS(), [&](int i) { return GetRawEvent(i); });
        ReadByPosition(XmlChild(source, "communicators"), NUM_COMMUNICATORS(),
                       [&](int i) { return GetRawCommunicator(i); });
        ReadByPosition(XmlChild(source, "alarmDelays"), NUM_ALARM_DELAYS(), [&](int i) { return GetDelay(i); });
        // The power supply is read only when the node exists and the panel has one.
        if (pugi::xml_node psu = XmlChild(source, "psu"); psu && RawPowerSupply())
            RawPowerSupply()->FromXmlNode(psu);
        const std::vector<pugi::xml_node> languages = XmlChildElements(XmlChild(source, "languages"));
        for (int i = 0; i < std::min(static_cast<int>(languages.size()), static_cast<int>(Languages().size())); ++i)
            XmlReadStringAttr(languages[i], "value", Languages()[i]);
        // The log is cleared before reading so it holds only the file's entries. Entries past
        // kLogEntries are ignored.
        PanelLog().clear();
        const std::vector<pugi::xml_node> entries = XmlChildElements(XmlChild(source, "log"));
        for (int i = 0; i < std::min(static_cast<int>(entries.size()), kLogEntries); ++i) {
            auto entry = std::make_unique<TLogEntry>(QString(), this, i);
            entry->FromXmlNode(entries[i]);
            PanelLog().push_back(std::move(entry));
        }
    }
};

// Writes the panel under a "panel" root and returns XmlToText's text. BM_GenericPanelSave times
// this whole path.
QByteArray SavePanel(const THalvecPanel &panel)
{
    pugi::xml_document doc;
    panel.ToXmlNode(doc.append_child("panel"));
    return XmlToText(doc);
}

// The filled panel is built and saved once, on the first call, into a function-local static. The
// load and parse benchmarks then read the same bytes, and building them stays outside their timed
// loops.
const QByteArray &LargestPanelXml()
{
    static const QByteArray text = [] {
        TBenchPanel panel;
        panel.Fill();
        return SavePanel(panel);
    }();
    return text;
}

// Bytes processed counts the document once per iteration, and xml_MB is its plain size. For
// s_per_MB, the rate flag multiplies by iterations and divides by time. A 5 MB document handled in
// 50 ms gives 100 MB/s, which inverts to 0.01 s per MB.
void ReportPerMegabyte(benchmark::State &state, qsizetype bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes);
    state.counters["xml_MB"] = static_cast<double>(bytes) / 1e6;
    // Seconds per megabyte: the inverse of the megabytes handled per second.
    state.counters["s_per_MB"] = benchmark::Counter(static_cast<double>(bytes) / 1e6,
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}

void BM_GenericPanelSave(benchmark::State &state)
{
    TBenchPanel panel;
    panel.Fill();
    // Every iteration saves the same panel, so the last size stands for all of them.
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = SavePanel(panel);
        bytes = text.size();
        benchmark::DoNotOptimize(text.constData());
    }
    ReportPerMegabyte(state, bytes);
}
BENCHMARK(BM_GenericPanelSave)->Unit(benchmark::kMillisecond);

void BM_GenericPanelLoad(benchmark::State &state)
{
    // The shared text is built on this first call, before the timed loop starts.
    const QByteArray &text = LargestPanelXml();
    for (auto _ : state) {
        pugi::xml_document doc;
        QString error;
        // A parse failure marks the benchmark as errored and stops its loop. The per-megabyte
        // counters are still reported.
        if (!XmlParse(doc, text, error)) {
            state.SkipWithError("the saved panel does not parse");
            break;
        }
        // A fresh panel each iteration puts construction inside the timed load.
        // BM_GenericPanelConstruct measures that part alone.
        TBenchPanel panel;
        panel.FromXmlNode(doc.first_child());
        benchmark::DoNotOptimize(panel.GetRawLoop(0));
    }
    ReportPerMegabyte(state, text.size());
}
BENCHMARK(BM_GenericPanelLoad)->Unit(benchmark::kMillisecond);

void BM_PugixmlParseOnly(benchmark::State &state)
{
    const QByteArray &text = LargestPanelXml();
    for (auto _ : state) {
        pugi::xml_document doc;
        // Calls pugixml directly with its default options, as the floor the panel load is compared
        // with.
        const pugi::xml_parse_result r = doc.load_buffer(text.constData(), static_cast<size_t>(text.size()));
        if (!r) {
            state.SkipWithError("the saved panel does not parse");
            break;
        }
        benchmark::DoNotOptimize(doc.first_child());
    }
    ReportPerMegabyte(state, text.size());
}
BENCHMARK(BM_PugixmlParseOnly)->Unit(benchmark::kMillisecond);

// Building an empty panel of the same model is part of every load above; shown apart.
void BM_GenericPanelConstruct(benchmark::State &state)
{
    for (auto _ : state) {
        TBenchPanel panel;
        benchmark::DoNotOptimize(panel.GetRawZone(0));
    }
}
BENCHMARK(BM_GenericPanelConstruct)->Unit(benchmark::kMillisecond);

} // namespace
