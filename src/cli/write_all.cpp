// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli write --all-ports: the same package into every radio listed, all
// at once, each on its own thread with its own engine and connection (the
// production line's workers). A failure on one radio does not stop the
// others.

#include <unistd.h>

#include <iomanip>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/radio_session.h"
#include "i18n/text_numbers.h"
#include "radio/station.h"

namespace parlo::cli {
namespace {

struct RadioLine {
    std::string port;
    std::string phase = "waiting";
    int position = 0;
    int maximum = 0;
    std::optional<TransferOutcome> outcome;
};

// One progress line per radio, redrawn in place on a terminal.
class ProgressBoard {
public:
    explicit ProgressBoard(std::vector<RadioLine> lines)
        : m_lines(std::move(lines)), m_terminal(::isatty(STDERR_FILENO) != 0) {}

    void Update(std::size_t i, const std::string& phase, int position, int maximum) {
        std::lock_guard lock(m_mutex);
        RadioLine& line = m_lines[i];
        const int before = line.maximum > 0 ? line.position * 100 / line.maximum : -1;
        const bool newPhase = line.phase != phase;
        line.phase = phase;
        line.position = position;
        line.maximum = maximum;
        if (newPhase || (maximum > 0 && position * 100 / maximum != before)) DrawLocked();
    }

    void Finish(std::size_t i, TransferOutcome outcome) {
        std::lock_guard lock(m_mutex);
        m_lines[i].outcome = std::move(outcome);
        DrawLocked();
    }

    const std::vector<RadioLine>& Lines() const { return m_lines; }

private:
    void DrawLocked() {
        if (!m_terminal) return;
        if (m_drawn) std::cerr << "\x1b[" << m_lines.size() << "A";
        for (const RadioLine& line : m_lines) {
            std::cerr << "\r\x1b[K" << std::left << std::setw(12) << Safe(line.port);
            if (line.outcome) {
                std::cerr << (line.outcome->exitCode == kExitOk ? "done" : "FAILED");
            } else {
                const int percent = line.maximum > 0 ? line.position * 100 / line.maximum : 0;
                const int filled = percent * 30 / 100;
                std::cerr << "[" << std::string(filled, '#') << std::string(30 - filled, '.')
                          << "] " << std::setw(3) << percent << "% " << Safe(line.phase);
            }
            std::cerr << '\n';
        }
        std::cerr << std::flush;
        m_drawn = true;
    }

    std::mutex m_mutex;  // protects m_lines and the terminal
    std::vector<RadioLine> m_lines;
    bool m_terminal;
    bool m_drawn = false;
};

void PrintSummary(const std::vector<RadioLine>& lines) {
    PrintLine(Column("Port", 12) + Column("Result", 8) + "Message");
    for (const RadioLine& line : lines) {
        const TransferOutcome& o = *line.outcome;
        std::string message;
        for (const std::string& part : ProblemLines(o.message))
            message += (message.empty() ? "" : " ") + part;
        PrintLine(Column(line.port, 12) + Column(o.exitCode == kExitOk ? "ok" : "FAILED", 8) +
                  message);
    }
}

}  // namespace

// The radios listed are the production line's first and only scan: each
// is written on a worker of its own, bound to the device the scan found
// behind its port, so a radio that goes cannot shift the others' lines.
int WriteToAllPorts(const std::vector<std::uint8_t>& image, const radio::WriteOptions& options) {
    auto provider = std::make_shared<radio::SerialPortProvider>();
    std::vector<radio::PortListEntry> ports = provider->ScanPorts();
    // One line per radio, in the order of their numbers.
    radio::SortByPortNumber(ports);
    if (radio::ListsNoRadio(ports)) {
        PrintErrorLine(Text(kTextNoConnection));
        return kExitNoConnection;
    }
    std::vector<RadioLine> lines;
    for (const auto& p : ports) lines.push_back(RadioLine{p.text});
    ProgressBoard board(std::move(lines));
    const auto lineOf = [&ports](const radio::LineRadio& radio) {
        std::size_t i = 0;
        while (i + 1 < ports.size() && ports[i].text != radio.port.text) ++i;
        return i;
    };

    radio::StationEvents events;
    events.progress = [&](const radio::LineRadio& radio, radio::TransferPhase phase, int position,
                          int maximum) {
        board.Update(lineOf(radio), PhaseLabel(phase), position, maximum);
    };
    events.finished = [&](const radio::StationRecord& record) {
        // A radio whose serial number another port shows at the same time
        // is not written twice.
        board.Finish(lineOf(record.radio), record.result == radio::LineResult::kSkipped
                                               ? TransferOutcome{kExitFailure,
                                                                 Problem::Text(kTextStationSkipped),
                                                                 std::nullopt,
                                                                 {},
                                                                 false}
                                               : OutcomeOf(record.report));
    };
    radio::Station station(provider, image, {{true, 0}, options, {}}, std::move(events));
    InterruptCounter interrupts;
    station.Take(ports);
    station.Stop();
    while (!station.Finished()) {
        if (interrupts.Count() > 0) station.Cancel();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    station.Wait();

    PrintSummary(board.Lines());
    for (const RadioLine& line : board.Lines())
        if (line.outcome->exitCode != kExitOk) return line.outcome->exitCode;
    return kExitOk;
}

}  // namespace parlo::cli
