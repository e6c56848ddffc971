// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The production line: one package into every radio that comes to the
// machine, each once. This part decides, from the scans of the ports, which
// radios are new and what becomes of each; it runs nothing itself (the
// Station in radio/station.h does), so its rules are tested without radios.
//
// A radio comes when a device appears on a port that was not there at the
// last scan (a new device node, or another device or USB device behind the
// same node). It is known by its USB serial number when its device has one;
// such a radio that was written already is skipped (unless the line writes
// again), one that failed is written again only once it has been unplugged
// and plugged in. A radio without a serial number cannot be told from
// another of its model, so each time it comes it is written: a second
// differential write of a radio that holds the package changes nothing,
// while a radio skipped by mistake would leave without its prompts.

#include <set>
#include <string>
#include <vector>

#include "radio/port_scan.h"

namespace parlo::radio {

// A radio the line has taken.
struct LineRadio {
    int id = 0;          // the line's own number for it, from 1
    PortListEntry port;  // its entry and device, as the scan that found it listed them
    std::string key;     // RadioKey of its USB serial number; empty when it has none
};

enum class LineResult { kWritten, kFailed, kSkipped };
// "written", "failed", "skipped".
const char* LineResultName(LineResult result);

struct LineCounts {
    int written = 0;
    int failed = 0;
    int skipped = 0;
    int running = 0;
    // Radios that went through the line: written or failed.
    int Done() const { return written + failed; }
};

class ProductionLine {
public:
    struct Settings {
        bool again = false;  // write a radio written before once more
        int count = 0;       // stop taking radios once this many are done; 0: never
    };
    explicit ProductionLine(Settings settings) : m_settings(settings) {}

    // What a scan means: the radios to write now, the radios skipped, and
    // the radios that left since the last scan (not those whose write was
    // still running: their result tells).
    struct Steps {
        std::vector<LineRadio> start;
        std::vector<LineRadio> skip;
        std::vector<LineRadio> gone;
    };
    Steps OnScan(const std::vector<PortListEntry>& ports);

    // The write of radio `id` has ended.
    void OnFinished(int id, bool written);

    // Takes no more radios; those under way go on.
    void Stop() { m_stopped = true; }
    // True while radios are taken: not stopped, the count not reached.
    bool Taking() const;
    // True once no more radios are taken and none is under way.
    bool Finished() const { return !Taking() && m_counts.running == 0; }
    const LineCounts& Counts() const { return m_counts; }

private:
    enum class State { kRunning, kWritten, kFailed, kSkipped };
    struct Present {
        LineRadio radio;
        State state = State::kRunning;
        bool unplugged = false;  // left while its write was running
    };
    bool KnownKey(const std::string& key) const;

    Settings m_settings;
    bool m_stopped = false;
    int m_nextId = 1;
    LineCounts m_counts;
    std::vector<Present> m_present;
    std::set<std::string> m_written;  // keys of the radios written
};

}  // namespace parlo::radio
