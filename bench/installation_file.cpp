// The largest installation a user can make (a ZR687-H master and seven ZR687-H clients, every
// address of every loop taken) loaded from and saved to the compressed form of the file, each
// beside its floor: zlib's inflate plus pugixml's parse of the same bytes for loading, pugixml's
// serialisation plus deflate for saving.

#include "family/family_settings.h"
#include "family/stuff_factory.h"
#include "family/zr_configuration.h"
#include "family/zr_installation.h"
#include "family/zr_panel.h"

#include "platform/link/communication_channel.h"
#include "platform/program_error.h"
#include "platform/xml_utils.h"

#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace zrc;
using halvec::ELoopDevice_Type;
using halvec::EpanelNet_Type;
using halvec::Epanel_Variant;

namespace {

// Models a full loop is made of, in turn.
const ELoopDevice_Type kMix[] = {ELoopDevice_Type::dt533PH,   ELoopDevice_Type::dt546P,   ELoopDevice_Type::dt533H,
                                 ELoopDevice_Type::dtCP561,   ELoopDevice_Type::dtNUK520, ELoopDevice_Type::dtVOTA5xx,
                                 ELoopDevice_Type::dtZR351AVB, ELoopDevice_Type::dtHAT520, ELoopDevice_Type::dtWOJ520,
                                 ELoopDevice_Type::dtGEW533};

QByteArray Deflate(const std::string &text)
{
    // compressBound gives the worst-case output size. compress2 then replaces size with the actual
    // length, and the buffer is shrunk to it.
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(text.data()),
                  static_cast<uLong>(text.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw halvec::EProgramError(QStringLiteral("deflate failed"));
    out.resize(static_cast<qsizetype>(size));
    return out;
}

// Starts with a buffer eight times the input size and doubles it whenever it is full, until
// inflate returns anything but Z_OK. A 100 KB input starts at 800 KB, then 1.6 MB. Only
// Z_STREAM_END counts as success; any other result throws after the stream is released.
std::string Inflate(const QByteArray &bytes)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw halvec::EProgramError(QStringLiteral("inflate failed"));
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    z.avail_in = static_cast<uInt>(bytes.size());
    std::string out(static_cast<size_t>(bytes.size()) * 8, '\0');
    int result = Z_OK;
    while (result == Z_OK) {
        // The buffer grows only once every byte of it is written, so each inflate call is handed
        // free room.
        if (z.total_out == out.size())
            out.resize(out.size() * 2);
        z.next_out = reinterpret_cast<Bytef *>(out.data() + z.total_out);
        z.avail_out = static_cast<uInt>(out.size() - z.total_out);
        result = inflate(&z, Z_NO_FLUSH);
    }
    out.resize(z.total_out);
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        throw halvec::EProgramError(QStringLiteral("inflate failed"));
    return out;
}

// Collects pugixml's output chunks into one string.
struct StringWriter : pugi::xml_writer
{
    std::string out;
    void write(const void *data, size_t size) override { out.append(static_cast<const char *>(data), size); }
};

std::string Serialise(const pugi::xml_document &doc)
{
    StringWriter w;
    // Two-space indent, default format, UTF-8 output.
    doc.save(w, "  ", pugi::format_default, pugi::encoding_utf8);
    return std::move(w.out);
}

void Parse(pugi::xml_document &doc, const std::string &text)
{
    if (!doc.load_buffer(text.data(), text.size()))
        throw halvec::EProgramError(QStringLiteral("parse failed"));
}

// Fills every address of every logic loop. Device types cycle through kMix on a counter that
// carries across loops and panels, so each loop continues the sequence. The zone is address %
// ZONES_NUM() + 1, and the run is (address - 1) % PHISICAL_LOOPS_NUM(). A refused device throws,
// so no benchmark runs on a partly filled installation.
void FillLoops(TZRPanel &panel)
{
    const halvec::TVersionNumber &version = panel.ZrFirmware(halvec::EMcuId_Type::mfMAIN_CTRL)->Version();
    int next = 0;
    for (int l = 0; l < panel.LOGICAL_LOOPS_NUM(); ++l) {
        TZRLogicLoop *loop = panel.LogicLoop(l);
        for (int address = 1; address <= loop->MAX_DEVICES_NUM(); ++address) {
            const ELoopDevice_Type type = kMix[next++ % std::size(kMix)];
            std::unique_ptr<TZRLoopDevice> device =
                TZRStuffFactory::CreateLoopDevice(QStringLiteral("Device %1.%2").arg(l + 1).arg(address), loop,
                                                  address - 1, uint16_t(address), type, panel.PanelType(), version);
            device->SetDevZone(uint16_t(address % panel.ZONES_NUM() + 1));
            if (!loop->AddDevice(device, (address - 1) % loop->PHISICAL_LOOPS_NUM()))
                throw halvec::EProgramError(QStringLiteral("device refused"));
        }
    }
}

std::unique_ptr<TZRInstallation> LargestInstallation()
{
    // The same configuration serves every panel; only its network role changes, cast from 1
    // through 7, before each of the seven AddPanel calls.
    TZRPanelConfigurationElement configuration(Epanel_Variant::pvZR687H, QStringLiteral("01.03.04"));
    std::unique_ptr<TZRInstallation> installation = TZRStuffFactory::CreateInstallation(nullptr, 0, configuration);
    for (int role = 1; role <= 7; ++role) {
        configuration.SetPanelNetworkRole(static_cast<EpanelNet_Type>(role));
        installation->AddPanel(QString(), configuration);
    }
    // Loops are filled only after all panels exist.
    for (int i = 0; i < installation->PanelsCount(); ++i)
        FillLoops(*installation->PanelByIdx(i));
    return installation;
}

// The panels find the program's panel texts in the source tree.
struct Environment
{
    // Built once, on the first Env() call. The language folder is set before any panel is created.
    // The installation is then saved, serialised and deflated, and the sizes go to stderr.
    Environment()
    {
        SetPanelLanguageFolder(QStringLiteral(ZRC_SOURCE_DIR "/resources/language/"));
        installation = LargestInstallation();
        pugi::xml_document doc;
        installation->ToXmlNode(doc.append_child("installation"));
        text = Serialise(doc);
        compressed = Deflate(text);
        std::fprintf(stderr, "largest installation: %d panels, %zu bytes of XML, %lld compressed\n",
                     installation->PanelsCount(), text.size(), static_cast<long long>(compressed.size()));
    }
    std::unique_ptr<TZRInstallation> installation;
    std::string text;
    QByteArray compressed;
};

Environment &Env()
{
    static Environment env;
    return env;
}

void BM_LoadInstallation(benchmark::State &state)
{
    // The compressed bytes, and so the one-time setup, come before the timed loop.
    const QByteArray &compressed = Env().compressed;
    for (auto _ : state) {
        pugi::xml_document doc;
        Parse(doc, Inflate(compressed));
        // Timed here are inflating, parsing and rebuilding the installation through the factory.
        // BM_LoadFloor_InflateAndParse times the first two alone.
        std::unique_ptr<TZRInstallation> loaded = TZRStuffFactory::CreateInstallationFromXml(doc.first_child());
        benchmark::DoNotOptimize(loaded.get());
    }
}
// UseRealTime reports wall-clock time rather than CPU time.
BENCHMARK(BM_LoadInstallation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadFloor_InflateAndParse(benchmark::State &state)
{
    const QByteArray &compressed = Env().compressed;
    for (auto _ : state) {
        pugi::xml_document doc;
        Parse(doc, Inflate(compressed));
        benchmark::DoNotOptimize(doc.first_child());
    }
}
BENCHMARK(BM_LoadFloor_InflateAndParse)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveInstallation(benchmark::State &state)
{
    const TZRInstallation &installation = *Env().installation;
    for (auto _ : state) {
        pugi::xml_document doc;
        installation.ToXmlNode(doc.append_child("installation"));
        QByteArray bytes = Deflate(Serialise(doc));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveInstallation)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveFloor_SerialiseAndDeflate(benchmark::State &state)
{
    // The document is parsed once outside the loop, so only serialising and deflating are timed.
    pugi::xml_document doc;
    Parse(doc, Env().text);
    for (auto _ : state) {
        QByteArray bytes = Deflate(Serialise(doc));
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_SaveFloor_SerialiseAndDeflate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
