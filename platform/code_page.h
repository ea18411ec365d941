#pragma once

// Code pages: tables that map Unicode characters to single bytes and back and carry the
// 5-column dot shape of each byte. LcdCharset is the panel LCD's own character set, through
// which every label sent to or read from a panel passes; Latin1 is Windows-1252.

#include <QByteArray>
#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace halvec {

struct TCodePageEntry
{
    char16_t Unicode = 0;
    uint8_t Byte = 0;
    std::array<uint8_t, 5> Bitmap{}; // column 0 leftmost, bit 0 the top row
};

class TCodePage
{
public:
    // Entries 0 to 255 describe the byte of their index; 256 to 511 are extra
    // Unicode-to-byte mappings, ended by the first whose Unicode field is 0.
    static constexpr int kEntryCount = 512;
    static constexpr int kFirstExtraEntry = 256;

    // The base table: byte b shows Unicode b, the printable ASCII bytes have their shapes.
    TCodePage();
    virtual ~TCodePage() = default;
    TCodePage(const TCodePage &) = delete;
    TCodePage &operator=(const TCodePage &) = delete;

    int GetCodePageId() const { return FCodePageID; }
    int GetCharsetId() const { return FCharsetID; }

    // One byte per UTF-16 unit; a character with no byte becomes a space.
    QByteArray ConvertUnicodeToCodePage(const QString &UnicodeString) const;
    QString ConvertCodePageToUnicode(const QByteArray &CodepageString) const;
    static QByteArray ConvertCodePageToCodePage(const TCodePage &SourceCodePage,
                                                const QByteArray &SourceCodepageString,
                                                const TCodePage &TargetCodePage);
    bool IsPresent(QChar wc) const;
    // Fills array[0..highIndex] with spaces, then copies as much of the converted text as fits.
    void ConvertUnicodeToCodePageArray(const QString &text, char *array, int highIndex) const;
    // All highIndex + 1 bytes, trailing spaces included.
    QString ConvertCodePageArrayToUnicode(const char *array, int highIndex) const;
    // Column col (0 to 4) of the shape of entry idx (0 to 511); 0 outside those ranges.
    uint8_t GetBitmapCol(int idx, int col) const;

    const TCodePageEntry &Entry(int idx) const { return FLookup.at(size_t(idx)); }

protected:
    // The first entry that shows the character gives its byte; entries 0 to 255 come first.
    std::optional<uint8_t> FindByte(char16_t wc) const;

    int FCodePageID = 0;
    int FCharsetID = 1;
    std::array<TCodePageEntry, kEntryCount> FLookup{};
};

class LcdCharset : public TCodePage
{
public:
    LcdCharset();

    // What the panel will display for the text or character.
    QString AsAppearsOnLcd(const QString &text) const;
    QChar AsAppearsOnLcd(QChar wc) const;
};

class Latin1 : public TCodePage
{
public:
    Latin1();
};

// The process-wide code page objects, built on first use and read-only afterwards, so any
// thread may convert with them.
const LcdCharset &TheLcdCharset();
const Latin1 &TheLatin1();
const TCodePage &SelectedCodePage();

} // namespace halvec
