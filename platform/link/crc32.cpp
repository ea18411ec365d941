/*
 * Computes CRC-32 checksums with a byte table built at compile time from the reflected polynomial
 * 0xEDB88320. It covers byte arrays and the whole contents of a seekable device, and also offers a
 * bit-by-bit, most-significant-bit-first CRC with a caller-chosen start value and polynomial.
 * Crc32OfString checks the table against a fixed value before each use and throws EProgramError on
 * a mismatch. Crc32Update carries a running register between calls, so callers start it at
 * 0xFFFFFFFF and invert it at the end.
 */
#include "platform/link/crc32.h"

#include "platform/program_error.h"

#include <QIODevice>

namespace halvec {

namespace {

// Entry i is i shifted right eight times, with the polynomial XORed whenever a 1 bit drops out:
// entry 0 is 0, and entry 128 is the polynomial itself.
constexpr TCrc32Table MakeTable()
{
    TCrc32Table table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        table[i] = c;
    }
    return table;
}

constexpr TCrc32Table kTable = MakeTable();
constexpr uint32_t kTableSelfTestValue = 0x6FCF9E13u;

void UpdateWith(const TCrc32Table &table, const uint8_t *p, qsizetype n, uint32_t &crc)
{
    for (qsizetype i = 0; i < n; ++i)
        crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
}

} // namespace

const TCrc32Table &Crc32Table()
{
    return kTable;
}

uint32_t Crc32TableSelfTestValue(const TCrc32Table &table)
{
    // The words are run through as they lie in memory on the original's little-endian
    // machines, so the reference value holds on any host.
    uint32_t crc = 0xFFFFFFFFu;
    for (uint32_t word : table) {
        const uint8_t bytes[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16), uint8_t(word >> 24)};
        UpdateWith(kTable, bytes, 4, crc);
    }
    return ~crc;
}

void Crc32CheckTable(const TCrc32Table &table)
{
    const uint32_t value = Crc32TableSelfTestValue(table);
    if (value != kTableSelfTestValue)
        throw EProgramError(QStringLiteral("CRC32 Table CRC32 is ")
                            + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper()
                            + QStringLiteral(", expecting $6FCF9E13"));
}

void Crc32Update(const void *data, qsizetype n, uint32_t &crc)
{
    if (n > 0)
        UpdateWith(kTable, static_cast<const uint8_t *>(data), n, crc);
}

uint32_t Crc32OfString(const QByteArray &data)
{
    Crc32CheckTable(kTable);
    uint32_t crc = 0xFFFFFFFFu;
    Crc32Update(data.constData(), data.size(), crc);
    return ~crc;
}

void Crc32OfStream(QIODevice &stream, uint32_t &crc, uint16_t &readError)
{
    readError = 0;
    crc = 0xFFFFFFFFu;
    const qint64 size = stream.size();
    if (size > 0) {
        // A sequential device cannot be seeked back to its start, so it is refused with readError
        // 1.
        if (!stream.isReadable() || stream.isSequential()) {
            readError = 1;
        } else {
            const qint64 savedPos = stream.pos();
            if (!stream.seek(0)) {
                readError = 1;
            } else {
                char buffer[65536];
                for (qint64 done = 0; done < size;) {
                    const qint64 got = stream.read(buffer, std::min<qint64>(sizeof buffer, size - done));
                    if (got <= 0) {
                        readError = 1;
                        break;
                    }
                    Crc32Update(buffer, got, crc);
                    done += got;
                }
            }
            // The position is put back whether or not reading failed, so the caller keeps reading
            // where it was.
            stream.seek(savedPos);
        }
    }
    crc = ~crc;
}

bool CrcMsbFirst(const QByteArray &data, uint32_t init, uint32_t poly, uint32_t &crc)
{
    // Empty data returns false and leaves crc untouched.
    if (data.isEmpty())
        return false;
    uint32_t reg = init;
    for (char ch : data) {
        const uint8_t byte = static_cast<uint8_t>(ch);
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = ((byte >> bit) & 1) != 0;
            const bool top = (reg & 0x80000000u) != 0;
            // The polynomial is XORed in when the input bit differs from the register's top bit;
            // the register is not reflected and gets no final inversion.
            reg = (in != top) ? (reg << 1) ^ poly : reg << 1;
        }
    }
    crc = reg;
    return true;
}

} // namespace halvec
