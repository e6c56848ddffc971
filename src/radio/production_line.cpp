// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/production_line.h"

#include <algorithm>

#include "radio/device_identity.h"

namespace parlo::radio {

const char* LineResultName(LineResult result) {
    switch (result) {
        case LineResult::kWritten:
            return "written";
        case LineResult::kFailed:
            return "failed";
        case LineResult::kSkipped:
            break;
    }
    return "skipped";
}

namespace {

// The same device at the same place; a provider that does not know the
// device behind an entry leaves the entry's text to tell.
bool SameListing(const PortListEntry& a, const PortListEntry& b) {
    return a.device == b.device && (!a.device.Empty() || a.text == b.text);
}

}  // namespace

bool ProductionLine::Taking() const {
    return !m_stopped && (m_settings.count <= 0 || m_counts.Done() < m_settings.count);
}

// A key written before (unless the line writes again), or a radio with the
// same key under way on another port.
bool ProductionLine::KnownKey(const std::string& key) const {
    if (key.empty()) return false;
    if (!m_settings.again && m_written.count(key) != 0) return true;
    return std::any_of(m_present.begin(), m_present.end(), [&key](const Present& p) {
        return p.state == State::kRunning && !p.unplugged && p.radio.key == key;
    });
}

ProductionLine::Steps ProductionLine::OnScan(const std::vector<PortListEntry>& ports) {
    Steps steps;
    const auto listed = [&ports](const PortListEntry& port) {
        return std::any_of(ports.begin(), ports.end(),
                           [&port](const PortListEntry& e) { return SameListing(e, port); });
    };
    for (auto it = m_present.begin(); it != m_present.end();) {
        if (listed(it->radio.port)) {
            ++it;
        } else if (it->state == State::kRunning) {
            it->unplugged = true;
            ++it;
        } else {
            steps.gone.push_back(it->radio);
            it = m_present.erase(it);
        }
    }
    for (const PortListEntry& entry : ports) {
        if (entry.entry.kind == kPortKindNone) continue;
        const bool present = std::any_of(m_present.begin(), m_present.end(), [&](const Present& p) {
            return !p.unplugged && SameListing(p.radio.port, entry);
        });
        if (present) continue;
        // Radios that come once the line takes no more, or while the radios
        // under way would make up the count, are left alone: they count as
        // new at the next scan that may take them.
        if (!Taking()) continue;
        const std::string key =
            entry.device.serial.empty() ? std::string() : RadioKey(RadioIdentity{entry.device});
        LineRadio radio{m_nextId, entry, key};
        if (KnownKey(key)) {
            ++m_nextId;
            m_present.push_back({radio, State::kSkipped});
            ++m_counts.skipped;
            steps.skip.push_back(std::move(radio));
            continue;
        }
        if (m_settings.count > 0 && m_counts.Done() + m_counts.running >= m_settings.count)
            continue;
        ++m_nextId;
        m_present.push_back({radio, State::kRunning});
        ++m_counts.running;
        steps.start.push_back(std::move(radio));
    }
    return steps;
}

void ProductionLine::OnFinished(int id, bool written) {
    const auto it = std::find_if(m_present.begin(), m_present.end(),
                                 [id](const Present& p) { return p.radio.id == id; });
    if (it == m_present.end() || it->state != State::kRunning) return;
    --m_counts.running;
    ++(written ? m_counts.written : m_counts.failed);
    if (written && !it->radio.key.empty()) m_written.insert(it->radio.key);
    if (it->unplugged) {
        m_present.erase(it);
    } else {
        it->state = written ? State::kWritten : State::kFailed;
    }
}

}  // namespace parlo::radio
