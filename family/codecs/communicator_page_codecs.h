#pragma once

// The pages of the panel's two communicators: the PSTN board's own programming (a record
// list of 2048 bytes with a 16-bit check word), the SIA and Contact ID codes, the telephone
// numbers and voice messages of the panel events, the network events, the IP board's event
// targets, and the labels of the PSTN address book and voice messages (768 bytes each).

#include "family/zr_panel.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace zrc {

// Throws EProgramError when the panel has no PSTN communicator.
QByteArray EncodePstnBoardBlock(const TZRPanel &panel);
// False, with the panel untouched, for a block of another size, a wrong check word, a record
// that runs past the end, or a panel without a PSTN communicator.
bool DecodePstnBoardBlock(TZRPanel &panel, const QByteArray &block);
// The board's sections as read back through the panel's bridge (section number and bytes, in
// the order read), which number and lay out their bytes as the block's records do: an options
// section, the counters, the three events' targets, voice messages, Contact ID and SIA codes,
// and the address book's numbers, behaviours and customer codes, several entries to a section.
// False, with the panel untouched, for a panel without a PSTN communicator.
bool DecodePstnBoardSections(TZRPanel &panel, const std::vector<std::pair<uint16_t, QByteArray>> &sections);

QByteArray EncodeSiaCodesPage(const TZRPanel &panel);
bool DecodeSiaCodesPage(TZRPanel &panel, const QByteArray &page);
QByteArray EncodeCidCodesPage(const TZRPanel &panel);
bool DecodeCidCodesPage(TZRPanel &panel, const QByteArray &page);
QByteArray EncodePstnEventTargetsPage(const TZRPanel &panel);
bool DecodePstnEventTargetsPage(TZRPanel &panel, const QByteArray &page);
QByteArray EncodePstnEventMessagesPage(const TZRPanel &panel);
bool DecodePstnEventMessagesPage(TZRPanel &panel, const QByteArray &page);
// The network events page is sent empty; reading it only checks it.
QByteArray EncodeNetworkEventsPage(const TZRPanel &panel);
bool DecodeNetworkEventsPage(TZRPanel &panel, const QByteArray &page);
QByteArray EncodeIpEventsPage(const TZRPanel &panel);
bool DecodeIpEventsPage(TZRPanel &panel, const QByteArray &page);

// The label blocks carry a sum byte that is written but not checked; decoding refuses only a
// block of another size or a panel without a PSTN communicator.
QByteArray EncodePstnAddressBookLabels(const TZRPanel &panel);
bool DecodePstnAddressBookLabels(TZRPanel &panel, const QByteArray &block);
QByteArray EncodePstnMessageLabels(const TZRPanel &panel);
bool DecodePstnMessageLabels(TZRPanel &panel, const QByteArray &block);

// A telephone number and a customer code as the PSTN board stores them, one byte per
// character. Every reader of the board's memory goes through the two readers, so the page
// and the board's own sections read alike: a number keeps its digits (0 to 9) and pauses
// (10, a comma) and skips anything else; a customer code keeps the hexadecimal digits of its first four
// bytes (the fifth is written as padding and never read).
// The writers put nothing a reader would skip: a number's other characters are left out.
QByteArray PstnNumberBytes(const QString &number);
QString PstnNumberFromBytes(const QByteArray &bytes);
QByteArray PstnCustomerCodeBytes(const QString &code);
QString PstnCustomerCodeFromBytes(const QByteArray &bytes);

} // namespace zrc
