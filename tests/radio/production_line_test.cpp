// SPDX-License-Identifier: GPL-3.0-or-later
// The production line's decisions from scans alone: which radios are new,
// which were written before, when a failed radio is tried again and when
// the line is done.

#include "radio/production_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace parlo::radio {
namespace {

// A radio on ttyACM<port> whose device is the `plug`-th one there, with a
// USB serial number (none when empty).
PortListEntry Radio(int port, int plug, const std::string& serial) {
    PortListEntry e;
    e.entry = {kPortKindUsb20, static_cast<std::uint8_t>(port)};
    e.text = PortEntryText(e.entry);
    e.device.name = "ttyACM" + std::to_string(port);
    // Gives each plug-in its own device number under a port name that stays the same: A is 1,
    // AAgain 2 and DOnAsPort 3, all on ttyACM0, while B is 101. Numbers of different ports stay
    // apart as long as `plug` is below 100.
    e.device.deviceNumber = static_cast<std::uint64_t>(port * 100 + plug);
    // Vendor and product go with the serial number, so a radio without one has only its name and
    // device number as identity.
    if (!serial.empty()) {
        e.device.serial = serial;
        e.device.vendor = "1209";
        e.device.product = "7072";
    }
    return e;
}

// Keeps the order of the list, so the comparisons in the test check the order of the line's
// answers as well as their content.
std::vector<std::string> Names(const std::vector<LineRadio>& radios) {
    std::vector<std::string> names;
    for (const LineRadio& r : radios) names.push_back(r.port.device.name);
    return names;
}

// Each step is a scan, then the ends of the writes it names; the line's
// answer to each scan is checked.
struct Scan {
    // The ends are reported only after the answer to these ports has been checked, so they can
    // first influence the answer to the next scan.
    std::vector<PortListEntry> ports;
    std::vector<std::string> started;
    std::vector<std::string> skipped;
    std::vector<std::string> gone;
    std::vector<std::pair<std::string, bool>> ends;  // device name, written
};

struct LineCase {
    const char* name;
    // The first value allows writing a radio again, the second is the number of radios to take;
    // with 0 the line sets no limit.
    ProductionLine::Settings settings;
    std::vector<Scan> scans;
    // In the order written, failed, skipped, running, as they stand after the last scan and its
    // ends.
    LineCounts counts;
    bool finished;
};

// These constants must stay above kCases, which copies them while the file's globals are
// initialized in order of declaration.
const PortListEntry A = Radio(0, 1, "A");
const PortListEntry B = Radio(1, 1, "B");
const PortListEntry C = Radio(2, 1, "C");
const PortListEntry AAgain = Radio(0, 2, "A");     // A plugged in again
const PortListEntry DOnAsPort = Radio(0, 3, "D");  // another radio where A was
const PortListEntry Plain = Radio(3, 1, "");       // no serial number
const PortListEntry PlainAgain = Radio(3, 2, "");

// In the last case the count is 2, so the first scan starts A and B but not C. A fails and B is
// written: together they make up the two, so C is never started and the line is finished. In the
// case before it, the second scan is empty but lists nothing as gone, because the write still
// running on ttyACM0 reports the loss through its own end.
const LineCase kCases[] = {
    {"three radios, each written once",
     {},
     {{{A, B, C}, {"ttyACM0", "ttyACM1", "ttyACM2"}, {}, {}, {{"ttyACM0", true}}},
      {{A, B, C}, {}, {}, {}, {{"ttyACM1", true}, {"ttyACM2", true}}},
      {{A, B, C}, {}, {}, {}, {}}},
     {3, 0, 0, 0},
     false},
    {"a radio replaced on its port is a new radio",
     {},
     {{{A}, {"ttyACM0"}, {}, {}, {{"ttyACM0", true}}},
      {{}, {}, {}, {"ttyACM0"}, {}},
      {{DOnAsPort}, {"ttyACM0"}, {}, {}, {{"ttyACM0", true}}}},
     {2, 0, 0, 0},
     false},
    {"replaced between two scans",
     {},
     {{{A}, {"ttyACM0"}, {}, {}, {{"ttyACM0", true}}},
      {{DOnAsPort}, {"ttyACM0"}, {}, {"ttyACM0"}, {}}},
     {1, 0, 0, 1},
     false},
    {"the same radio plugged in again is skipped",
     {},
     {{{A}, {"ttyACM0"}, {}, {}, {{"ttyACM0", true}}},
      {{}, {}, {}, {"ttyACM0"}, {}},
      {{AAgain}, {}, {"ttyACM0"}, {}, {}},
      {{AAgain}, {}, {}, {}, {}}},
     {1, 0, 1, 0},
     false},
    {"--again writes it once more",
     {true, 0},
     {{{A}, {"ttyACM0"}, {}, {}, {{"ttyACM0", true}}},
      {{}, {}, {}, {"ttyACM0"}, {}},
      {{AAgain}, {"ttyACM0"}, {}, {}, {{"ttyACM0", true}}}},
     {2, 0, 0, 0},
     false},
    {"a failed radio waits until it is plugged in again",
     {},
     {{{A, B}, {"ttyACM0", "ttyACM1"}, {}, {}, {{"ttyACM0", false}, {"ttyACM1", true}}},
      {{A, B}, {}, {}, {}, {}},
      {{B}, {}, {}, {"ttyACM0"}, {}},
      {{AAgain, B}, {"ttyACM0"}, {}, {}, {{"ttyACM0", true}}}},
     {2, 1, 0, 0},
     false},
    {"a radio without a serial number is written each time it comes",
     {},
     {{{Plain}, {"ttyACM3"}, {}, {}, {{"ttyACM3", true}}},
      {{}, {}, {}, {"ttyACM3"}, {}},
      {{PlainAgain}, {"ttyACM3"}, {}, {}, {{"ttyACM3", true}}}},
     {2, 0, 0, 0},
     false},
    {"a radio that leaves while it is written is told by its end",
     {},
     {{{A}, {"ttyACM0"}, {}, {}, {}},
      {{}, {}, {}, {}, {{"ttyACM0", false}}},
      {{AAgain}, {"ttyACM0"}, {}, {}, {}}},
     {0, 1, 0, 1},
     false},
    {"--count takes no more radios than it needs",
     {false, 2},
     {{{A, B, C}, {"ttyACM0", "ttyACM1"}, {}, {}, {{"ttyACM0", false}}},
      {{A, B, C}, {}, {}, {}, {{"ttyACM1", true}}},
      {{A, B, C}, {}, {}, {}, {}}},
     {1, 1, 0, 0},
     true},
};

TEST(ProductionLine, DecidesFromScans) {
    for (const LineCase& c : kCases) {
        SCOPED_TRACE(c.name);
        ProductionLine line(c.settings);
        // Outlives the single scan because a write may end in a later one: in the first case B
        // starts in scan 1 and ends in scan 2.
        std::vector<LineRadio> running;
        for (std::size_t i = 0; i < c.scans.size(); ++i) {
            SCOPED_TRACE("scan " + std::to_string(i + 1));
            const Scan& scan = c.scans[i];
            const ProductionLine::Steps steps = line.OnScan(scan.ports);
            EXPECT_EQ(Names(steps.start), scan.started);
            EXPECT_EQ(Names(steps.skip), scan.skipped);
            EXPECT_EQ(Names(steps.gone), scan.gone);
            // Must come before the ends are handled, since a write may start and end within the
            // same step.
            running.insert(running.end(), steps.start.begin(), steps.start.end());
            for (const auto& [name, written] : scan.ends) {
                // Finding by name is enough here: in every case the write on a name ends before
                // another one starts on it.
                const auto it = std::find_if(running.begin(), running.end(), [&](const auto& r) {
                    return r.port.device.name == name;
                });
                // Leaves the whole test when the table names a write that is not running; going on
                // would dereference and erase the end iterator.
                ASSERT_NE(it, running.end()) << name;
                // The line knows a write by the id it gave at the start, which has to be read
                // before the entry is erased.
                line.OnFinished(it->id, written);
                running.erase(it);
            }
        }
        EXPECT_EQ(line.Counts().written, c.counts.written);
        EXPECT_EQ(line.Counts().failed, c.counts.failed);
        EXPECT_EQ(line.Counts().skipped, c.counts.skipped);
        EXPECT_EQ(line.Counts().running, c.counts.running);
        EXPECT_EQ(line.Finished(), c.finished);
    }
}

// Stop takes no more radios and lets those under way end.
TEST(ProductionLine, StopLetsTheWritesUnderWayEnd) {
    ProductionLine line({});
    const auto steps = line.OnScan({A});
    ASSERT_EQ(steps.start.size(), 1u);
    line.Stop();
    // A's write is still running, so stopping alone does not finish the line.
    EXPECT_FALSE(line.Finished());
    // B is new and would otherwise be started; A is already under way.
    EXPECT_TRUE(line.OnScan({A, B}).start.empty());
    line.OnFinished(steps.start[0].id, true);
    EXPECT_TRUE(line.Finished());
    // The end that came after the stop still counts.
    EXPECT_EQ(line.Counts().written, 1);
}

}  // namespace
}  // namespace parlo::radio
