#pragma once

// The simulated panel's own Palvo framing. It is written apart from the program's codec on
// purpose: a fault shared by both would otherwise cancel out in every exchange test.

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace zrc::sim {

struct SSimFrame {
    uint16_t command = 0;
    QByteArray data;
    bool checksumOk = true;
};

// lengthSkew is added to the length field (a frame whose length does not match what it holds).
QByteArray SimEncodeFrame(uint16_t command, const QByteArray &data, bool stuffed, int lengthSkew = 0);

// Splits a byte stream into frames as they complete; bytes before a start byte are dropped.
class SimFrameReader {
public:
    explicit SimFrameReader(bool stuffed) : FStuffed(stuffed) {}
    void Feed(const QByteArray &bytes) { FPending.append(bytes); }
    // The next whole frame, decoded; nothing while it is incomplete.
    std::optional<SSimFrame> Next();
    void Clear() { FPending.clear(); }

private:
    bool FStuffed;
    QByteArray FPending;
};

} // namespace zrc::sim
