// SPDX-License-Identifier: GPL-3.0-or-later
#include "radio/station.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/file_io.h"
#include "base/unexpected.h"
#include "i18n/text_numbers.h"

namespace parlo::radio {
namespace {

using nlohmann::json;

// A field of the CSV log: quoted when it holds a separator, a quote or a
// line break. A field that a spreadsheet would take for a formula (a USB
// serial number is whatever the device says) gets a leading apostrophe.
std::string CsvField(const std::string& text) {
    // The apostrophe goes in before the quoting test, so it ends up inside the quotes: -5,2
    // becomes "'-5,2". An empty field stays empty, as front() must not be called on it.
    std::string field = text;
    if (!field.empty() && std::string_view("=+-@").find(field.front()) != std::string_view::npos)
        field.insert(field.begin(), '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string quoted = "\"";
    // An inner quote is doubled, as CSV readers expect: a"b,c becomes "a""b,c".
    for (char c : field) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

// One decimal for the CSV only: 12.34 gives 12.3. The JSON line keeps the full number.
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}

constexpr const char* kAlreadyWritten = "already written";

}  // namespace

// A name that is nothing but ".csv" has no extension for std::filesystem, so it gets no format.
std::optional<StationLogFormat> StationLogFormatOf(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // The cast to unsigned char matters: tolower is undefined for a negative char, which a byte
    // outside ASCII can be.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".csv") return StationLogFormat::kCsv;
    if (ext == ".jsonl" || ext == ".json") return StationLogFormat::kJsonLines;
    return std::nullopt;
}

// The twelve column names stand in the same order as the fields array in StationLogLine; a column
// added to one has to be added to the other at the same place.
std::string StationLogHeader(StationLogFormat format) {
    if (format == StationLogFormat::kJsonLines) return {};
    return "time,port,device,serial,usb_path,radio,model,result,outcome,radio_after,seconds,"
           "backup\n";
}

std::string StationLogLine(StationLogFormat format, const StationRecord& r) {
    const DeviceIdentity& d = r.identity.device;
    if (format == StationLogFormat::kJsonLines) {
        // nlohmann::json sorts object keys, so the written order is alphabetical, not the order
        // here. Vendor and product appear only in this format.
        const json line = {{"time", r.time},
                           {"port", r.radio.port.text},
                           {"radio",
                            {{"device",
                              {{"name", d.name},
                               {"serial", d.serial},
                               {"vendor", d.vendor},
                               {"product", d.product},
                               {"usbPath", d.usbPath}}},
                             {"model", r.identity.model},
                             {"key", r.key}}},
                           {"result", LineResultName(r.result)},
                           {"outcome", r.outcome},
                           {"radioAfter", r.radioAfter},
                           {"seconds", r.seconds},
                           {"backup", r.backup}};
        // Names from devices and radios may hold bytes that are no UTF-8.
        return line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    }
    const std::string fields[] = {r.time,
                                  r.radio.port.text,
                                  d.name,
                                  d.serial,
                                  d.usbPath,
                                  r.key,
                                  r.identity.model,
                                  LineResultName(r.result),
                                  r.outcome,
                                  r.radioAfter,
                                  Seconds(r.seconds),
                                  r.backup};
    std::string line;
    for (const std::string& field : fields) line += (line.empty() ? "" : ",") + CsvField(field);
    return line + "\n";
}

// Opens the file and closes it again without writing, so a new log stays empty and still gets its
// header with the first record. The extension is not looked at here; AppendStationLog checks it.
std::optional<Problem> CheckStationLog(const std::filesystem::path& file) {
    const Outcome<FdHandle> fd = OpenForAppend(file);
    if (!fd) return Problem::Text(kTextWriteFailed, file.string(), fd.problem().detail);
    return std::nullopt;
}

std::optional<Problem> AppendStationLog(const std::filesystem::path& file,
                                        const StationRecord& record) {
    // The format is settled before the file is opened, so an unknown extension leaves no new file
    // behind.
    const std::optional<StationLogFormat> format = StationLogFormatOf(file);
    if (!format) return Problem::Text(kTextStationLogExtension, file.string());
    const Outcome<FdHandle> fd = OpenForAppend(file);
    if (!fd) return Problem::Text(kTextWriteFailed, file.string(), fd.problem().detail);
    // Workers may get here at the same time, each with its own handle, so header and record are
    // handed over in one call.
    if (const auto failed =
            AppendLineLocked(*fd, StationLogHeader(*format), StationLogLine(*format, record)))
        return Problem::Text(kTextWriteFailed, file.string(), failed->detail);
    return std::nullopt;
}

// m_line is built from the member m_settings, not from the parameter, which has been moved from by
// then. This relies on m_settings being declared before m_line.
Station::Station(std::shared_ptr<PortProvider> ports, std::vector<std::uint8_t> image,
                 StationSettings settings, StationEvents events,
                 std::chrono::milliseconds replyTimeout)
    : m_ports(std::move(ports)),
      m_image(std::move(image)),
      m_settings(std::move(settings)),
      m_events(std::move(events)),
      m_replyTimeout(replyTimeout),
      m_line(m_settings.line) {}

// The threads use this object and their Worker, so they must have ended before the members go;
// destroying a std::thread that is still joinable would also end the process. Cancelling first
// keeps the wait short.
Station::~Station() {
    Cancel();
    Wait();
}

void Station::Poll() {
    Take(m_ports->ScanPorts());
}

// Works in three steps: under the lock the line decides and the workers are listed, then the
// events go out without the lock, then the threads start. Workers that ended since the last scan
// are joined first, so the list does not grow with each radio.
void Station::Take(const std::vector<PortListEntry>& ports) {
    Reap();
    ProductionLine::Steps steps;
    {
        std::lock_guard lock(m_mutex);
        steps = m_line.OnScan(ports);
        // Each engine is made here, so that a cancel reaches it from the
        // moment the radio is taken.
        for (const LineRadio& radio : steps.start) {
            // The list keeps each Worker at a fixed address, which the thread's reference and the
            // pointer in Wait depend on.
            Worker& worker = m_workers.emplace_back();
            worker.radio = radio;
            worker.engine = std::make_unique<TransferEngine>(m_ports, m_replyTimeout);
            worker.engine->ExpectDevice(radio.port.device);
        }
    }
    // Told without the lock, because m_mutex is not recursive and a handler may call Counts,
    // Finished or Stop.
    for (const LineRadio& radio : steps.gone)
        if (m_events.gone) m_events.gone(radio);
    // No worker is made for a skipped radio: its record is filled from the scan alone and told on
    // the polling thread, with seconds at 0 and the report left at its defaults.
    for (const LineRadio& radio : steps.skip) {
        StationRecord record;
        record.radio = radio;
        record.result = LineResult::kSkipped;
        record.time = JournalTimeText(std::chrono::system_clock::now());
        record.identity.device = radio.port.device;
        record.key = radio.key;
        record.outcome = kAlreadyWritten;
        Tell(record);
    }
    // Starts just the workers added above: earlier ones still have a joinable thread or are done.
    // Starting last means that the gone and skipped events of a scan come before its started
    // events.
    std::lock_guard lock(m_mutex);
    for (Worker& worker : m_workers)
        if (!worker.thread.joinable() && !worker.done)
            worker.thread = std::thread([this, &worker] { Run(worker); });
}

// Body of a worker's thread: writes one radio, turns the result into a record, tells it, then
// reports to the line. The callbacks run without m_mutex, so they may call back into the station.
void Station::Run(Worker& worker) {
    // The steady clock keeps the duration right when the wall clock is set during a write.
    const auto begin = std::chrono::steady_clock::now();
    StationRecord record;
    // An exception that left the thread's function would end the whole process, so a throw from
    // the write or a handler in this block becomes a failed record instead.
    try {
        if (m_events.started) m_events.started(worker.radio);
        ProgressFn progress;
        if (m_events.progress)
            progress = [this, radio = worker.radio](TransferPhase phase, int position,
                                                    int maximum) {
                m_events.progress(radio, phase, position, maximum);
            };
        const StartResult started = WriteOnCallerThread(*worker.engine, worker.radio.port.entry,
                                                        m_image, m_settings.write, progress);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        record = RecordOf(worker.radio, *worker.engine, started, seconds);
    } catch (...) {
        // Any value but kStarted makes RecordOf return a failed record without asking the engine
        // for its report. The exception's text is then added, and the outcome "not started" is
        // replaced by one made from that report.
        record = RecordOf(worker.radio, *worker.engine, StartResult::kBusy, 0);
        record.report.unexpected = CurrentExceptionText();
        record.outcome = OutcomeText(record.report, m_settings.write.verify);
    }
    // Its end is told before the line counts it, so that an owner that
    // sees the line finished has had every radio's end.
    Tell(record);
    // Taken only after Tell, so that a slow log or handler does not hold up the other workers or
    // the owner.
    std::lock_guard lock(m_mutex);
    m_line.OnFinished(worker.radio.id, record.result == LineResult::kWritten);
    // Must stay the last use of the worker: once the lock is released, Reap may take it off the
    // list and join this thread.
    worker.done = true;
}

// Fills the record from the scan first and then overwrites it with what the write found, so a
// radio that never answered still has a device and a key.
StationRecord Station::RecordOf(const LineRadio& radio, TransferEngine& engine, StartResult started,
                                double seconds) const {
    StationRecord record;
    record.radio = radio;
    record.time = JournalTimeText(std::chrono::system_clock::now());
    record.seconds = seconds;
    record.identity.device = radio.port.device;
    record.key = radio.key;
    if (started != StartResult::kStarted) {
        record.result = LineResult::kFailed;
        record.report.kind = TransferKind::kWrite;
        record.report.end = TransferEnd::kUnexpected;
        record.outcome = "not started";
        return record;
    }
    const TransferReport& report = engine.LastReport();
    record.report = report;
    // Every end other than kDone counts as failed.
    record.result = report.end == TransferEnd::kDone ? LineResult::kWritten : LineResult::kFailed;
    if (!report.device.Empty()) record.identity.device = report.device;
    record.identity.infoDigest = report.infoDigest;
    record.identity.model = report.modelText;
    // With neither a model nor a serial number there is nothing better to build a key from, so the
    // scan's key stays.
    if (!report.modelText.empty() || !record.identity.device.serial.empty())
        record.key = RadioKey(record.identity);
    record.outcome = OutcomeText(report, m_settings.write.verify);
    record.radioAfter = RadioStateName(report.radio);
    record.backup = report.backupFile;
    return record;
}

// The record goes to the log, then to the owner.
void Station::Tell(const StationRecord& record) {
    // A log that cannot be written leads to a warning only; the finished event still follows and
    // the result does not change.
    if (!m_settings.log.empty())
        if (const auto problem = AppendStationLog(m_settings.log, record))
            if (m_events.warning) m_events.warning(*problem);
    if (m_events.finished) m_events.finished(record);
}

// Joins the workers that have told their end.
void Station::Reap() {
    // Ended workers are moved to a local list under the lock and joined outside it, since a worker
    // holds m_mutex in its last step.
    std::list<Worker> ended;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            // The next position is taken before the splice, because afterwards the iterator
            // belongs to the other list.
            const auto next = std::next(it);
            if (it->done) ended.splice(ended.end(), m_workers, it);
            it = next;
        }
    }
    for (Worker& worker : ended)
        if (worker.thread.joinable()) worker.thread.join();
}

void Station::Stop() {
    std::lock_guard lock(m_mutex);
    m_line.Stop();
}

// Stopping the line and cancelling the engines share one lock with the scan step in Take. A radio
// being taken is therefore either already listed here and cancelled, or meets a stopped line.
void Station::Cancel() {
    std::lock_guard lock(m_mutex);
    m_line.Stop();
    for (Worker& worker : m_workers) worker.engine->Cancel();
}

bool Station::Finished() const {
    std::lock_guard lock(m_mutex);
    return m_line.Finished();
}

LineCounts Station::Counts() const {
    std::lock_guard lock(m_mutex);
    return m_line.Counts();
}

// Joins one thread per round until none is joinable; with three writes under way, the fourth round
// ends the loop.
void Station::Wait() {
    for (;;) {
        std::thread* running = nullptr;
        {
            std::lock_guard lock(m_mutex);
            for (Worker& worker : m_workers)
                if (worker.thread.joinable()) running = &worker.thread;
        }
        if (running == nullptr) break;
        // Joined without the lock, which Run needs to finish; holding it would deadlock. The
        // pointer stays valid, because workers are removed only by Reap, on this same owner's
        // thread.
        running->join();
    }
    Reap();
}

}  // namespace parlo::radio
