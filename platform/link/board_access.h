#pragma once

// The two values through which the program reaches a panel's IP board: the board code (four
// decimal digits, sent in the header of every frame to the board's own port) and the link key
// (32 hexadecimal characters; all zeros means frames travel in clear). Both are secrets: the
// checks and readers here never repeat them.

#include <QByteArray>

#include <pugixml.hpp>

#include <cstdint>

namespace halvec {

inline constexpr int kMaxBoardCode = 9999;
inline constexpr int kLinkKeyLength = 32;

// 0..9999: anything else would be cut or wrapped into the header's two packed-decimal bytes.
bool ValidBoardCode(int code);
// Exactly 32 hexadecimal characters, either case.
bool ValidLinkKey(const QByteArray &key);

// Reads a board code attribute. One that is not a number in 0..9999 is refused with a note
// (XmlNoteRefusedAttr) and the target keeps its value. True when a value was taken.
bool XmlReadBoardCodeAttr(pugi::xml_node node, const char *name, int32_t &value);
// Reads the characters of a link key attribute (at most the first 32, each taken as one
// byte). Characters that are not hexadecimal digits are refused with a note and nothing is
// taken. True when characters were taken; the caller decides how a shorter key is completed.
bool XmlReadLinkKeyAttr(pugi::xml_node node, const char *name, QByteArray &characters);

} // namespace halvec
