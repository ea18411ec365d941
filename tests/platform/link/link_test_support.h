#pragma once

// Small helpers shared by the link tests: requests as the program would frame them, the
// simulated panel's view of a reply, and a bounded wait for something another thread does.

#include "tests/sim/sim_frame.h"
#include "tests/sim/simulated_panel.h"

#include <chrono>
#include <functional>
#include <thread>

namespace linktest {

inline QByteArray Request(uint16_t word, const QByteArray &payload = {}, bool stuffed = true)
{
    QByteArray data;
    data.append(char(word >> 8));
    data.append(char(word & 0xFF));
    data.append(payload);
    return zrc::sim::SimEncodeFrame(7, data, stuffed);
}

// The reply frames found in bytes, decoded with the simulated panel's own reader.
inline std::vector<zrc::sim::SSimFrame> Frames(const QByteArray &bytes, bool stuffed = true)
{
    zrc::sim::SimFrameReader reader(stuffed);
    reader.Feed(bytes);
    std::vector<zrc::sim::SSimFrame> frames;
    while (auto f = reader.Next())
        frames.push_back(*f);
    return frames;
}

inline uint16_t WordOf(const zrc::sim::SSimFrame &f)
{
    return f.data.size() < 2 ? 0 : uint16_t((uint8_t(f.data[0]) << 8) | uint8_t(f.data[1]));
}

// Waits, at most a generous bound, for a condition another thread brings about.
inline bool Eventually(const std::function<bool()> &condition, int boundMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace linktest
