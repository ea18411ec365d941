#pragma once

// The fields every output's programming writes alike, whether the output is a panel output or
// a channel of a loop device: its three event bytes and its trigger points in the two record
// forms. Internal to the codecs.

#include "family/zr_out_channel.h"

#include <QByteArray>

#include <cstdint>

namespace zrc::outputfields {

// Which of the optional bits of the point-event byte the output's record carries.
struct SEventBits
{
    bool nacFire = false;
    bool activeOnDisablement = false;
};

// Zone events at `at`, point events at `at` + 1, panel and network events at `at` + 2.
void PutEventBytes(QByteArray &page, int at, const TZROutChannel &o, SEventBits bits);
void ReadEventBytes(const QByteArray &page, int at, TZROutChannel &o, SEventBits bits);

// Up to three trigger points of 4 bytes from `at`: logic loop, low byte of the address,
// channel, 0.
void PutTriggerPoints(QByteArray &page, int at, const TZROutChannel &o);
void ReadTriggerPoints(const QByteArray &page, int at, TZROutChannel &o);

// The ZR640's form: up to three trigger points of 2 bytes, its loop code and the low byte of
// the address; it names no channel.
void PutZr640TriggerPoints(QByteArray &page, int at, const TZROutChannel &o);
void ReadZr640TriggerPoints(const QByteArray &page, int at, TZROutChannel &o);

} // namespace zrc::outputfields
