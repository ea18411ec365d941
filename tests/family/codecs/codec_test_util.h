#pragma once

#include "tests/platform/model/model_xml_test_util.h"

#include <QByteArray>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace zrc::test {

using halvec::test::XmlOf;

// An expected page written out by hand: fields at their offsets, then the check byte the
// page's rule asks for.
class TPage
{
public:
    explicit TPage(int size, uint8_t fill = 0) : FBytes(size, static_cast<char>(fill)) {}

    TPage &at(int offset, std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            FBytes[offset++] = static_cast<char>(b);
        return *this;
    }
    // ASCII text padded with spaces to the width, as the LCD fields hold it.
    TPage &text(int offset, int width, const char *s)
    {
        const std::string str(s);
        for (int i = 0; i < width; ++i)
            FBytes[offset + i] = i < int(str.size()) ? str[size_t(i)] : ' ';
        return *this;
    }
    // The last byte makes the 8-bit sum of the page zero.
    QByteArray sealed() const
    {
        QByteArray page = FBytes;
        uint8_t sum = 0;
        for (int i = 0; i + 1 < page.size(); ++i)
            sum = static_cast<uint8_t>(sum + static_cast<uint8_t>(page[i]));
        page[page.size() - 1] = static_cast<char>(static_cast<uint8_t>(0x100 - sum));
        return page;
    }
    QByteArray raw() const { return FBytes; }

private:
    QByteArray FBytes;
};

// Bytes as hexadecimal pairs, so a failed comparison shows where the pages differ.
inline std::string Hex(const QByteArray &bytes)
{
    return bytes.toHex(' ').toStdString();
}

// Pages of random bytes from a fixed seed, of the given size.
inline std::vector<QByteArray> RandomPages(int size, int count, uint32_t seed = 7)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<QByteArray> pages;
    for (int n = 0; n < count; ++n) {
        QByteArray page(size, '\0');
        for (int i = 0; i < size; ++i)
            page[i] = static_cast<char>(byte(gen));
        pages.push_back(page);
    }
    return pages;
}

// The same page one byte shorter and one byte longer, and with one byte changed.
inline std::vector<QByteArray> DamagedCopies(const QByteArray &good)
{
    QByteArray changed = good;
    changed[1] = static_cast<char>(changed[1] + 1);
    return {good.left(good.size() - 1), good + QByteArray(1, '\0'), changed, QByteArray()};
}

} // namespace zrc::test
