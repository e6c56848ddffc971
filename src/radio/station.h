// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The production line at work: scans the ports when told to, and writes
// each radio the line takes on a thread of its own with an engine of its
// own, bound to the device the scan listed (the same way for
// `parlo-cli station`, `write --all-ports` and the window's board). Each
// radio's end is kept in the write journal by its write and, when a log is
// named, appended to it as CSV or JSON Lines.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/problem.h"
#include "radio/production_line.h"
#include "radio/transfer_progress.h"

namespace parlo::radio {

// How often the line looks for radios that came or went.
inline constexpr std::chrono::milliseconds kStationScanInterval{300};

// What became of one radio.
struct StationRecord {
    LineRadio radio;
    LineResult result = LineResult::kSkipped;
    std::string time;  // when it ended, as the journal writes times
    // The radio as its write found it (for a skipped radio, its device).
    RadioIdentity identity;
    std::string key;         // RadioKey of the identity; the scan's key when it did not answer
    std::string outcome;     // OutcomeText of the write, or "already written"
    std::string radioAfter;  // RadioStateName of what it holds now; empty when skipped
    double seconds = 0;
    std::string backup;     // the backup taken before the write; empty when none
    TransferReport report;  // how the write ended; nothing for a skipped radio
};

// The log a line appends to, chosen by the file's extension.
enum class StationLogFormat { kCsv, kJsonLines };
// .csv, or .jsonl / .json (letter case ignored); nothing for any other.
std::optional<StationLogFormat> StationLogFormatOf(const std::filesystem::path& file);
// The CSV's first line (empty for JSON Lines), and a record as one line;
// both end in a line break.
std::string StationLogHeader(StationLogFormat format);
std::string StationLogLine(StationLogFormat format, const StationRecord& record);
// Appends the record (after the header when the file is new or empty);
// language text 8460 with the file and the reason when it cannot.
[[nodiscard]] std::optional<Problem> AppendStationLog(const std::filesystem::path& file,
                                                      const StationRecord& record);
// Whether the log can be appended to; it is created when missing.
[[nodiscard]] std::optional<Problem> CheckStationLog(const std::filesystem::path& file);

// What the station tells its owner, from its workers' threads and from the
// thread that polls: each must be safe to call from any thread.
struct StationEvents {
    std::function<void(const LineRadio&)> started;
    std::function<void(const LineRadio&, TransferPhase, int position, int maximum)> progress;
    std::function<void(const StationRecord&)> finished;  // written, failed or skipped
    std::function<void(const LineRadio&)> gone;          // unplugged after its end
    std::function<void(const Problem&)> warning;         // the log could not be written
};

struct StationSettings {
    ProductionLine::Settings line;
    WriteOptions write;         // its action is kStation for the production line
    std::filesystem::path log;  // none when empty; its extension names its format
};

// Poll, Take, Wait and the destructor belong to the owner's thread; Stop,
// Cancel, Finished and Counts may be called from any thread.
class Station {
public:
    Station(std::shared_ptr<PortProvider> ports, std::vector<std::uint8_t> image,
            StationSettings settings, StationEvents events,
            std::chrono::milliseconds replyTimeout = ReplyTimeout());
    // Cancels the writes under way and waits for them.
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Scans the ports once and acts on what came and went.
    void Poll();
    // Acts on a list of ports the caller scanned.
    void Take(const std::vector<PortListEntry>& ports);
    // Takes no more radios; the writes under way go on to their end.
    void Stop();
    // Stops, and the writes under way stop at their next command.
    void Cancel();
    // True once no more radios are taken and no write is under way.
    bool Finished() const;
    LineCounts Counts() const;
    // Waits for the writes under way.
    void Wait();

private:
    struct Worker {
        LineRadio radio;
        std::unique_ptr<TransferEngine> engine;
        std::thread thread;
        bool done = false;  // set under m_mutex once its end is told
    };
    void Run(Worker& worker);
    StationRecord RecordOf(const LineRadio& radio, TransferEngine& engine, StartResult started,
                           double seconds) const;
    void Tell(const StationRecord& record);
    void Reap();

    const std::shared_ptr<PortProvider> m_ports;
    const std::vector<std::uint8_t> m_image;
    const StationSettings m_settings;
    const StationEvents m_events;
    const std::chrono::milliseconds m_replyTimeout;

    // Guards the line and the list of workers: the owner polls, stops and
    // cancels; each worker tells its end.
    mutable std::mutex m_mutex;
    ProductionLine m_line;
    std::list<Worker> m_workers;
};

}  // namespace parlo::radio
