// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli write --all-ports: the same package into every radio listed, all
// at once, each on its own thread with its own engine and connection. A
// failure on one radio does not stop the others.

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

namespace parlo::cli {
namespace {

using radio::TransferEngine;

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

// The text left-aligned in a column of `width` characters.
std::string Column(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text;
}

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

int WriteToAllPorts(const std::vector<std::uint8_t>& image, const radio::WriteOptions& options) {
    std::vector<radio::PortListEntry> ports;
    {
        TransferEngine scanner;
        ports = scanner.ScanPorts();
    }
    // One line per radio, in the order of their numbers.
    radio::SortByPortNumber(ports);
    if (radio::ListsNoRadio(ports)) {
        PrintErrorLine(Text(kTextNoConnection));
        return kExitNoConnection;
    }
    std::vector<RadioLine> lines;
    for (const auto& p : ports) lines.push_back(RadioLine{p.text});
    ProgressBoard board(std::move(lines));

    std::vector<std::thread> workers;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        workers.emplace_back([&, i] {
            TransferEngine engine;
            // Each line is the device the scan found there: when the list
            // shifts (a radio goes), no worker reaches another line's radio.
            if (!ports[i].device.Empty()) engine.ExpectDevice(ports[i].device);
            InterruptGuard guard(engine);
            auto progress = [&board, i](radio::TransferPhase phase, int position, int maximum) {
                board.Update(i, PhaseLabel(phase), position, maximum);
            };
            board.Finish(i, WriteImage(engine, ports[i].entry, image, options, progress));
        });
    }
    for (auto& w : workers) w.join();

    PrintSummary(board.Lines());
    for (const RadioLine& line : board.Lines())
        if (line.outcome->exitCode != kExitOk) return line.outcome->exitCode;
    return kExitOk;
}

}  // namespace parlo::cli
