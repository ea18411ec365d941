#include "platform/link/palvo_message.h"

#include <benchmark/benchmark.h>

using namespace halvec;

namespace {

// A block-page write carries 256 page bytes behind the command word and page address; every
// byte value occurs, so the stuffed runs escape a few of them.
QByteArray BlockPayload()
{
    QByteArray data(2 + 3 + 256, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i);
    return data;
}

void BM_EncodeFrame(benchmark::State &state)
{
    const bool stuffed = state.range(0) != 0;
    const PalvoMessage msg(PalvoCmd(EpalvoProtocolCmd_Type::PC_TO_PANEL), BlockPayload());
    for (auto _ : state)
        benchmark::DoNotOptimize(msg.getRaw(stuffed));
    state.SetBytesProcessed(state.iterations() * msg.fieldPvData().size());
}

void BM_DecodeFrame(benchmark::State &state)
{
    const bool stuffed = state.range(0) != 0;
    const QByteArray raw =
        PalvoMessage(PalvoCmd(EpalvoProtocolCmd_Type::PANEL_TO_PC), BlockPayload()).getRaw(stuffed);
    PalvoMessage msg(0, 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(msg.setFromRaw(raw, stuffed));
    state.SetBytesProcessed(state.iterations() * raw.size());
}

} // namespace

BENCHMARK(BM_EncodeFrame)->ArgName("stuffed")->Arg(0)->Arg(1);
BENCHMARK(BM_DecodeFrame)->ArgName("stuffed")->Arg(0)->Arg(1);
