#pragma once

// The small pages of the panel's clock, its daylight-saving table, the periodic test of its
// communicators, its DDM threshold sets and its screen-saver message.

#include "family/zr_panel.h"

#include <QByteArray>

namespace zrc {

// The 7-byte clock of PanelTime: second, minute, hour, day, month, year - 2000 and the check
// byte the write message sets. Reading takes no check byte but refuses a page of another size
// or a date or time that does not exist.
QByteArray EncodeClockPage(const TZRPanel &panel);
bool DecodeClockPage(TZRPanel &panel, const QByteArray &page);

// Page 0 holds table entries 0 to 5, page 1 entries 6 to 11. Another page index throws
// EProgramError "DayLight Saving Time Page Index [n] not available".
QByteArray EncodeDaylightSavingPages(const TZRPanel &panel, int pageIndex);
// False, with the table untouched, for a page of another size, a wrong check byte or an
// entry whose dates or hours do not exist.
bool DecodeDaylightSavingPages(TZRPanel &panel, int pageIndex, const QByteArray &page);

QByteArray EncodePeriodicTestPage(const TZRPanel &panel);
// True and nothing changed when the panel has no PSTN communicator.
bool DecodePeriodicTestPage(TZRPanel &panel, const QByteArray &page);

QByteArray EncodeDdmThresholdsPage(const TZRPanel &panel);
bool DecodeDdmThresholdsPage(TZRPanel &panel, const QByteArray &page);

QByteArray EncodeScreenSaverBlock(const TZRPanel &panel);
bool DecodeScreenSaverBlock(TZRPanel &panel, const QByteArray &block);

} // namespace zrc
