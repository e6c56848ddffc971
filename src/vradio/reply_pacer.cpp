// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/reply_pacer.h"

#include <algorithm>

namespace parlo::vradio {

ReplyPacer::TimePoint ReplyPacer::Due(TimePoint arrived, std::size_t requestPayload,
                                      std::size_t replyPayload, std::chrono::microseconds busy) {
    const TimePoint start = m_lastDue ? std::max(arrived, *m_lastDue) : arrived;
    TimePoint due = start + busy;
    if (m_link) {
        // A reply is due one command's wire time after the previous one, and
        // never before its own bytes could have crossed the link.
        const TimePoint earliest = start + m_link->ByteTime(requestPayload, replyPayload);
        due = (m_lastDue
                   ? std::max(earliest, *m_lastDue + m_link->WireTime(requestPayload, replyPayload))
                   : earliest) +
              busy;
    }
    m_lastDue = due;
    return due;
}

}  // namespace parlo::vradio
