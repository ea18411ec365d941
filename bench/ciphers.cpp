/*
 * Times AES encryption, AES decryption and CRC-32 over a 512 KiB buffer with one fixed hex key.
 * Each case reports throughput through SetBytesProcessed.
 */
#include "platform/link/aes128.h"
#include "platform/link/crc32.h"

#include <benchmark/benchmark.h>

using namespace halvec;

namespace {

// About the size of a firmware package or a programming image.
const QByteArray kImage(512 * 1024, 'z');
const QString kKey = QStringLiteral("000102030405060708090A0B0C0D0E0F");

void BM_AesEncryptImage(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AesEncryptString(kImage, kKey));
    // Bytes processed are iterations × 524288, so the benchmark library can report bytes per
    // second.
    state.SetBytesProcessed(state.iterations() * kImage.size());
}
BENCHMARK(BM_AesEncryptImage);

void BM_AesDecryptImage(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AesDecryptString(kImage, kKey));
    state.SetBytesProcessed(state.iterations() * kImage.size());
}
BENCHMARK(BM_AesDecryptImage);

void BM_Crc32Image(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Crc32OfString(kImage));
    state.SetBytesProcessed(state.iterations() * kImage.size());
}
BENCHMARK(BM_Crc32Image);

} // namespace
