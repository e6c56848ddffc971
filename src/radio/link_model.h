// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A model of a radio on a USB full-speed link: each command costs a fixed
// turnaround (the request goes out in one 1 ms bus frame, the reply comes in
// the next) plus the time its request and reply frames take at the bulk
// rate (19 packets of 64 bytes per 1 ms frame). The host's own work between
// a reply and its next request falls inside that bus-frame wait, as it does
// on a real bus. The virtual radio paces its replies by this model, and the
// benchmarks compare with it.

#include <chrono>
#include <cstddef>

#include "radio/frame.h"

namespace parlo::radio {

struct LinkModel {
    std::chrono::microseconds perCommand;
    double bytesPerSecond;

    // Time the request and reply frames of one command take on the wire.
    std::chrono::nanoseconds ByteTime(std::size_t requestPayload, std::size_t replyPayload) const {
        const double bytes =
            static_cast<double>(requestPayload + replyPayload + 2 * kFrameOverhead);
        return std::chrono::nanoseconds(static_cast<long long>(bytes * 1e9 / bytesPerSecond));
    }
    // Time for one command whose request and reply payloads have these sizes.
    std::chrono::nanoseconds WireTime(std::size_t requestPayload, std::size_t replyPayload) const {
        return perCommand + ByteTime(requestPayload, replyPayload);
    }
};

inline constexpr LinkModel kUsbFullSpeed{std::chrono::microseconds(1000), 19.0 * 64.0 * 1000.0};

}  // namespace parlo::radio
