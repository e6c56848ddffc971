// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When the virtual radio's replies go out: at once, or paced like a radio
// on a given link (radio/link_model.h), with the flash's own time for each
// command on top. The radio handles one request at a time, so a request
// that comes while a reply is still due is taken up after that reply.

#include <chrono>
#include <cstddef>
#include <optional>

#include "radio/link_model.h"
#include "vradio/radio_clock.h"

namespace parlo::vradio {

class ReplyPacer {
public:
    using TimePoint = RadioClock::TimePoint;
    explicit ReplyPacer(std::optional<radio::LinkModel> link = std::nullopt) : m_link(link) {}

    // The time the reply (of `replyPayload` bytes) to a request (of
    // `requestPayload` bytes) that arrived at `arrived` is due, the flash
    // busy for `busy` with it.
    TimePoint Due(TimePoint arrived, std::size_t requestPayload, std::size_t replyPayload,
                  std::chrono::microseconds busy);

private:
    std::optional<radio::LinkModel> m_link;
    // When the last reply was due. The next one is timed from there rather
    // than from when it really went out, so a wake-up that comes late on a
    // busy machine is made up and a long transfer keeps the model's pace.
    std::optional<TimePoint> m_lastDue;
};

}  // namespace parlo::vradio
