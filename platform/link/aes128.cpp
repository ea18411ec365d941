/*
 * Implements AES-128 in electronic-codebook mode over byte strings and seekable Qt devices. The
 * S-box, its inverse, and the four encryption and four decryption lookup tables are computed at
 * compile time from GF(2^8) arithmetic. A text key becomes 16 bytes and is expanded into 44
 * schedule words; the decryption schedule also passes round keys 1 to 9 through InvMixColumns.
 * Each 16-byte block is then ciphered on its own with that schedule, and a short last block is
 * zero-filled.
 */
#include "platform/link/aes128.h"

#include "platform/program_error.h"

#include <QIODevice>

namespace halvec {

namespace {

// Multiplies by 2 in GF(2^8), reducing by the AES polynomial when the top bit shifts out:
// XTime(0x80) = 0x00 ^ 0x1B = 0x1B.
constexpr uint8_t XTime(uint8_t b)
{
    return static_cast<uint8_t>((b << 1) ^ ((b & 0x80) ? 0x1B : 0x00));
}

// Shift-and-add multiplication: for each set bit of b the current multiple of a is XORed in, and a
// is doubled each step; so GfMul(s, 3) equals s ^ XTime(s).
constexpr uint8_t GfMul(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    while (b) {
        if (b & 1)
            product ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return product;
}

constexpr uint8_t Rotl8(uint8_t b, int n)
{
    return static_cast<uint8_t>((b << n) | (b >> (8 - n)));
}

constexpr uint32_t Rotr32(uint32_t w, int n)
{
    return (w >> n) | (w << (32 - n));
}

// The S-box is derived (multiplicative inverse in GF(2^8), then the affine map) rather than
// typed in, so a transcription slip cannot hide in 256 numbers. The inverses come from the
// powers of the generator 3 (inverse of 3^k is 3^(255-k)): a search of every product would
// take more compile-time steps than some compilers allow.
constexpr std::array<uint8_t, 256> MakeSBox()
{
    std::array<uint8_t, 256> power{}; // power[k] = 3^k
    std::array<uint8_t, 256> log{};   // log[3^k] = k
    uint8_t p = 1;
    // Powers of 3 run through all 255 nonzero bytes, so log is filled for every nonzero x. log[0]
    // is never read, because x == 0 is handled apart below.
    for (int k = 0; k < 255; ++k) {
        power[k] = p;
        log[p] = static_cast<uint8_t>(k);
        p = static_cast<uint8_t>(p ^ XTime(p)); // p * 3
    }
    std::array<uint8_t, 256> s{};
    for (int x = 0; x < 256; ++x) {
        // Worked values: x = 0 gives inverse 0 and s[0] = 0x63. x = 1 has log 0, so the inverse is
        // power[255 % 255] = 1 and s[1] = 0x1F ^ 0x63 = 0x7C.
        const uint8_t inverse = x == 0 ? 0 : power[(255 - log[x]) % 255];
        s[x] = static_cast<uint8_t>(inverse ^ Rotl8(inverse, 1) ^ Rotl8(inverse, 2) ^ Rotl8(inverse, 3)
                                    ^ Rotl8(inverse, 4) ^ 0x63);
    }
    return s;
}

constexpr std::array<uint8_t, 256> MakeInvSBox(const std::array<uint8_t, 256> &s)
{
    std::array<uint8_t, 256> inv{};
    // The S-box is a permutation of 0..255, so every entry of inv is written exactly once.
    for (int x = 0; x < 256; ++x)
        inv[s[x]] = static_cast<uint8_t>(x);
    return inv;
}

constexpr auto kSBox = MakeSBox();
constexpr auto kInvSBox = MakeInvSBox(kSBox);

constexpr uint32_t Word(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | b3;
}

using TTables = std::array<std::array<uint32_t, 256>, 4>;

// Table k is table 0 rotated right by 8k bits: one lookup does SubBytes and MixColumns
// for one byte of a column.
constexpr TTables MakeEncTables()
{
    TTables t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = kSBox[x];
        // (2s, s, s, 3s) is MixColumns applied to a column whose only nonzero byte, in row 0, is
        // the S-box value of x.
        t[0][x] = Word(GfMul(s, 2), s, s, GfMul(s, 3));
        for (int k = 1; k < 4; ++k)
            t[k][x] = Rotr32(t[0][x], 8 * k);
    }
    return t;
}

constexpr TTables MakeDecTables()
{
    TTables t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = kInvSBox[x];
        // (14s, 9s, 13s, 11s) is the InvMixColumns result for an inverse-S-boxed byte sitting
        // alone in row 0.
        t[0][x] = Word(GfMul(s, 14), GfMul(s, 9), GfMul(s, 13), GfMul(s, 11));
        for (int k = 1; k < 4; ++k)
            t[k][x] = Rotr32(t[0][x], 8 * k);
    }
    return t;
}

constexpr TTables kTe = MakeEncTables();
constexpr TTables kTd = MakeDecTables();

constexpr uint8_t B(uint32_t w, int n) // byte n of a word, 0 = most significant
{
    return static_cast<uint8_t>(w >> (24 - 8 * n));
}

uint32_t SubWord(uint32_t w)
{
    return Word(kSBox[B(w, 0)], kSBox[B(w, 1)], kSBox[B(w, 2)], kSBox[B(w, 3)]);
}

uint32_t InvMixColumn(uint32_t w)
{
    // kTd applies InvSubBytes first, so undo it with the S-box.
    return kTd[0][kSBox[B(w, 0)]] ^ kTd[1][kSBox[B(w, 1)]] ^ kTd[2][kSBox[B(w, 2)]] ^ kTd[3][kSBox[B(w, 3)]];
}

void AesInvMixRoundKeys(TAesSchedule &w)
{
    // Words 4 to 39 are round keys 1 to 9. Round keys 0 and 10 stay as they are, because the
    // inverse cipher's first and last key additions have no InvMixColumns beside them.
    for (int i = 4; i < 40; ++i)
        w[i] = InvMixColumn(w[i]);
}

std::array<uint32_t, 4> LoadBlock(const TAesBlock &in)
{
    std::array<uint32_t, 4> s{};
    // Column c is bytes 4c to 4c+3 of the block, with row 0 in the most significant byte;
    // StoreBlock reverses this order exactly.
    for (int c = 0; c < 4; ++c)
        s[c] = Word(in[4 * c], in[4 * c + 1], in[4 * c + 2], in[4 * c + 3]);
    return s;
}

TAesBlock StoreBlock(const std::array<uint32_t, 4> &s)
{
    TAesBlock out{};
    for (int c = 0; c < 4; ++c)
        for (int n = 0; n < 4; ++n)
            out[4 * c + n] = B(s[c], n);
    return out;
}

QByteArray CipherString(const QByteArray &data, const QString &keyText, bool encipher)
{
    const TAesKey key = AesKeyFromText(keyText);
    const TAesSchedule schedule = encipher ? AesExpandKey(key) : AesExpandDecryptKey(key);
    const qsizetype n = data.size();
    QByteArray out;
    // Output is rounded up to whole blocks: 17 input bytes give 32 output bytes, and empty input
    // gives an empty result.
    out.reserve((n + 15) / 16 * 16);
    for (qsizetype pos = 0; pos < n; pos += 16) {
        // Zero-initialised, so the part of a short final block past the data stays 0.
        TAesBlock block{};
        for (qsizetype i = 0; i < 16 && pos + i < n; ++i)
            block[i] = static_cast<uint8_t>(data.at(pos + i));
        const TAesBlock result = encipher ? AesEncryptBlock(block, schedule) : AesDecryptBlock(block, schedule);
        out.append(reinterpret_cast<const char *>(result.data()), 16);
    }
    return out;
}

void CipherStream(QIODevice &source, const QString &keyText, QIODevice &dest, bool encipher)
{
    // Sizes and seeks are used below, so sequential or unusable devices are refused before
    // anything is written.
    if (!source.isReadable() || !dest.isWritable() || source.isSequential() || dest.isSequential())
        throw EProgramError(QString());
    if (!dest.seek(0))
        throw EProgramError(QString());
    const TAesKey key = AesKeyFromText(keyText);
    const TAesSchedule schedule = encipher ? AesExpandKey(key) : AesExpandDecryptKey(key);
    const qint64 size = source.size();
    if (!source.seek(0))
        throw EProgramError(QString());
    for (qint64 pos = 0; pos < size; pos += 16) {
        TAesBlock block{};
        // Only the last block may be short; a short read anywhere else would corrupt the
        // output silently, so it counts as a read error.
        const qint64 want = std::min<qint64>(16, size - pos);
        if (source.read(reinterpret_cast<char *>(block.data()), want) != want)
            throw EProgramError(QString());
        const TAesBlock result = encipher ? AesEncryptBlock(block, schedule) : AesDecryptBlock(block, schedule);
        // Every block writes a full 16 bytes, so a short final source block grows to 16 bytes in
        // dest.
        if (dest.write(reinterpret_cast<const char *>(result.data()), 16) != 16)
            throw EProgramError(QString());
    }
}

// Gives 0 to 15 for an ASCII hexadecimal digit in either case, and -1 for any other character.
int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace

TAesKey AesKeyFromText(const QString &keyText)
{
    TAesKey key{};
    for (int i = 0; i < 16; ++i) {
        // Stops at the first incomplete pair: a 3-character text fills byte 0 and leaves bytes 1
        // to 15 at 0.
        if (keyText.size() < 2 * i + 2)
            break;
        const int hi = HexDigit(keyText.at(2 * i));
        const int lo = HexDigit(keyText.at(2 * i + 1));
        // A bad pair zeroes only its own byte, and later pairs are still read: "G1FF" gives bytes
        // 0x00 and 0xFF.
        key[i] = (hi < 0 || lo < 0) ? 0 : static_cast<uint8_t>(hi * 16 + lo);
    }
    return key;
}

TAesSchedule AesExpandKey(const TAesKey &key)
{
    TAesSchedule w{};
    for (int i = 0; i < 4; ++i)
        w[i] = Word(key[4 * i], key[4 * i + 1], key[4 * i + 2], key[4 * i + 3]);
    uint8_t rcon = 0x01;
    // Each word from 4 to 43 is the word four places back XORed with the previous word. Every
    // fourth word first gets rotated, passed through the S-box and combined with the round
    // constant.
    for (int i = 4; i < 44; ++i) {
        uint32_t temp = w[i - 1];
        if (i % 4 == 0) {
            temp = SubWord((temp << 8) | (temp >> 24)) ^ (uint32_t(rcon) << 24);
            // Round constants double in GF(2^8): 01, 02, 04 up to 80, then 1B, and 36 for the
            // tenth and last round key.
            rcon = XTime(rcon);
        }
        w[i] = w[i - 4] ^ temp;
    }
    return w;
}

TAesSchedule AesExpandDecryptKey(const TAesKey &key)
{
    TAesSchedule w = AesExpandKey(key);
    AesInvMixRoundKeys(w);
    return w;
}

TAesBlock AesEncryptBlock(const TAesBlock &in, const TAesSchedule &w)
{
    std::array<uint32_t, 4> s = LoadBlock(in);
    for (int c = 0; c < 4; ++c)
        s[c] ^= w[c];
    // In rounds 1 to 9, row r of output column c comes from input column (c + r) mod 4, which is
    // ShiftRows. One table lookup per byte does SubBytes and MixColumns together, and the round
    // key is then XORed in.
    for (int round = 1; round < 10; ++round) {
        std::array<uint32_t, 4> t{};
        for (int c = 0; c < 4; ++c)
            t[c] = kTe[0][B(s[c], 0)] ^ kTe[1][B(s[(c + 1) % 4], 1)] ^ kTe[2][B(s[(c + 2) % 4], 2)]
                   ^ kTe[3][B(s[(c + 3) % 4], 3)] ^ w[4 * round + c];
        s = t;
    }
    // The tenth round has no MixColumns, so it uses the plain S-box with the same shifted indexing
    // and round key 10 (words 40 to 43).
    std::array<uint32_t, 4> t{};
    for (int c = 0; c < 4; ++c)
        t[c] = Word(kSBox[B(s[c], 0)], kSBox[B(s[(c + 1) % 4], 1)], kSBox[B(s[(c + 2) % 4], 2)],
                    kSBox[B(s[(c + 3) % 4], 3)])
               ^ w[40 + c];
    return StoreBlock(t);
}

TAesBlock AesDecryptBlock(const TAesBlock &in, const TAesSchedule &dw)
{
    std::array<uint32_t, 4> s = LoadBlock(in);
    // Decryption starts with round key 10 and ends with round key 0, the reverse of encryption.
    for (int c = 0; c < 4; ++c)
        s[c] ^= dw[40 + c];
    for (int round = 9; round >= 1; --round) {
        std::array<uint32_t, 4> t{};
        // InvShiftRows takes row r from column (c + 4 - r) mod 4, hence the offsets 3, 2 and 1 for
        // rows 1 to 3.
        for (int c = 0; c < 4; ++c)
            t[c] = kTd[0][B(s[c], 0)] ^ kTd[1][B(s[(c + 3) % 4], 1)] ^ kTd[2][B(s[(c + 2) % 4], 2)]
                   ^ kTd[3][B(s[(c + 1) % 4], 3)] ^ dw[4 * round + c];
        s = t;
    }
    std::array<uint32_t, 4> t{};
    for (int c = 0; c < 4; ++c)
        t[c] = Word(kInvSBox[B(s[c], 0)], kInvSBox[B(s[(c + 3) % 4], 1)], kInvSBox[B(s[(c + 2) % 4], 2)],
                    kInvSBox[B(s[(c + 1) % 4], 3)])
               ^ dw[c];
    return StoreBlock(t);
}

QByteArray AesEncryptString(const QByteArray &data, const QString &keyText)
{
    return CipherString(data, keyText, true);
}

QByteArray AesDecryptString(const QByteArray &data, const QString &keyText)
{
    return CipherString(data, keyText, false);
}

bool EncryptStream(QIODevice &source, const QString &keyText, QIODevice &dest)
{
    // Any exception from CipherStream, including its EProgramError with an empty message, is
    // replaced by one carrying this function's fixed message.
    try {
        CipherStream(source, keyText, dest, true);
    } catch (...) {
        throw EProgramError(QStringLiteral("EncryptStream: Exception occurred"));
    }
    return true;
}

bool DecryptStream(QIODevice &source, const QString &keyText, QIODevice &dest)
{
    // Wraps failures the same way as EncryptStream, with the decryption message.
    try {
        CipherStream(source, keyText, dest, false);
    } catch (...) {
        throw EProgramError(QStringLiteral("DecryptStream: Exception occurred"));
    }
    return true;
}

} // namespace halvec
