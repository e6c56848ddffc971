// SPDX-License-Identifier: GPL-3.0-or-later
// The production line against several radios in the test's own process:
// each radio written once on a worker of its own, radios that come and go,
// faulty radios failing alone, and the log in both formats.

#include "radio/station.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "radio/write_journal.h"
#include "support/package_fixture.h"
#include "support/test_support.h"
#include "vradio/in_process_radio.h"

namespace parlo::radio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Radios of the test's process under a station; each radio keeps its own
// virtual clock, so one radio's waits never hurry another's.
class StationRig {
public:
    explicit StationRig(StationSettings settings = {}) : m_settings(std::move(settings)) {
        m_settings.write.backupDir = dir / "backups";
        m_settings.write.journal = dir / "journal.jsonl";
        m_settings.write.action = WriteAction::kStation;
    }

    std::shared_ptr<vradio::InProcessRadio> Plug(const std::vector<std::string>& args) {
        const auto setup = vradio::ParseRadioSetup(args);
        EXPECT_TRUE(setup) << setup.problem().detail;
        auto radio =
            std::make_shared<vradio::InProcessRadio>(setup.value_or(vradio::RadioSetup{}), Bytes{},
                                                     std::make_shared<vradio::VirtualClock>());
        ports->Add(radio);
        return radio;
    }

    Station& Line() {
        if (!m_station) {
            StationEvents events;
            events.finished = [this](const StationRecord& r) {
                std::lock_guard lock(m_mutex);
                records.push_back(r);
            };
            events.gone = [this](const LineRadio& r) {
                std::lock_guard lock(m_mutex);
                gone.push_back(r.port.device.name);
            };
            m_station = std::make_unique<Station>(ports, package, m_settings, std::move(events),
                                                  kDefaultReplyTimeout);
        }
        return *m_station;
    }

    // Polls until no write runs any more.
    void Settle() {
        Line().Poll();
        while (Line().Counts().running > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Line().Poll();
    }

    // The results by serial number, in the order they came.
    std::vector<std::pair<std::string, LineResult>> Results() {
        std::lock_guard lock(m_mutex);
        std::vector<std::pair<std::string, LineResult>> results;
        for (const StationRecord& r : records)
            results.emplace_back(r.identity.device.serial, r.result);
        return results;
    }

    bool Holds(const vradio::InProcessRadio& radio) const {
        const Bytes flash = radio.Flash();
        return std::equal(package.begin(), package.end(), flash.begin());
    }

    test::TempDir dir;
    Bytes package = test::OneLanguagePackage(30000);
    std::shared_ptr<vradio::InProcessPorts> ports = std::make_shared<vradio::InProcessPorts>();
    std::vector<StationRecord> records;
    std::vector<std::string> gone;

private:
    StationSettings m_settings;
    std::unique_ptr<Station> m_station;
    std::mutex m_mutex;
};

using Results = std::vector<std::pair<std::string, LineResult>>;

TEST(Station, ThreeRadiosAreEachWrittenOnce) {
    StationRig rig;
    auto a = rig.Plug({"--serial", "A1"});
    auto b = rig.Plug({"--serial", "B2", "--link-speed", "usb-fs"});
    auto c = rig.Plug({"--serial", "C3", "--usb1"});
    rig.Settle();
    rig.Settle();
    ASSERT_EQ(rig.records.size(), 3u);
    for (const StationRecord& r : rig.records) {
        SCOPED_TRACE(r.identity.device.serial);
        EXPECT_EQ(r.result, LineResult::kWritten);
        EXPECT_EQ(r.outcome, "written and verified");
        EXPECT_EQ(r.key, "usb:1209:7072:" + r.identity.device.serial);
        EXPECT_FALSE(r.backup.empty());
    }
    for (const auto& radio : {a, b, c}) EXPECT_TRUE(rig.Holds(*radio));
    const auto journal = ReadJournal(rig.dir / "journal.jsonl");
    ASSERT_EQ(journal.size(), 3u);
    for (const JournalRecord& r : journal) EXPECT_EQ(r.action, "station");
    EXPECT_EQ(rig.Line().Counts().written, 3);
}

// The old radio goes, another with its own serial number takes its device
// name: a new radio. The same radio plugged in again (a new device) is
// skipped, unless the line writes again.
TEST(Station, RadiosThatComeAndGo) {
    for (const bool again : {false, true}) {
        SCOPED_TRACE(again ? "--again" : "once");
        StationSettings settings;
        settings.line.again = again;
        StationRig rig(settings);
        auto a = rig.Plug({"--serial", "A1"});
        rig.Settle();
        a->Vanish();
        rig.Settle();
        EXPECT_EQ(rig.gone, std::vector<std::string>{"ttyACM0"});
        auto b = rig.Plug({"--serial", "B2"});
        rig.Settle();
        EXPECT_TRUE(rig.Holds(*b));
        b->Vanish();
        rig.Settle();
        a->Restart(a->Setup());
        rig.ports->Add(a);
        rig.Settle();
        const Results expected = {{"A1", LineResult::kWritten},
                                  {"B2", LineResult::kWritten},
                                  {"A1", again ? LineResult::kWritten : LineResult::kSkipped}};
        EXPECT_EQ(rig.Results(), expected);
        EXPECT_EQ(ReadJournal(rig.dir / "journal.jsonl").size(), again ? 3u : 2u);
    }
}

// Each faulty radio fails on its own; the others are written. One that
// failed is tried again only once it has come back.
TEST(Station, FaultyRadiosFailAlone) {
    StationRig rig;
    auto good1 = rig.Plug({"--serial", "G1"});
    auto status = rig.Plug({"--serial", "S1", "--fail", "status:write:1"});
    auto silent = rig.Plug({"--serial", "N1", "--fail", "no-reply:write:2"});
    auto vanish = rig.Plug({"--serial", "V1", "--fail", "vanish:8"});
    auto good2 = rig.Plug({"--serial", "G2"});
    rig.Settle();
    rig.Settle();
    std::map<std::string, StationRecord> bySerial;
    for (const StationRecord& r : rig.records) bySerial[r.identity.device.serial] = r;
    ASSERT_EQ(bySerial.size(), 5u);
    EXPECT_EQ(bySerial["G1"].result, LineResult::kWritten);
    EXPECT_EQ(bySerial["G2"].result, LineResult::kWritten);
    EXPECT_EQ(bySerial["S1"].outcome, "failed at chunk 1");
    EXPECT_EQ(bySerial["N1"].outcome.rfind("failed at chunk", 0), 0u) << bySerial["N1"].outcome;
    EXPECT_EQ(bySerial["V1"].result, LineResult::kFailed);
    for (const char* serial : {"S1", "N1", "V1"})
        EXPECT_EQ(bySerial[serial].result, LineResult::kFailed);
    EXPECT_TRUE(rig.Holds(*good1));
    EXPECT_TRUE(rig.Holds(*good2));
    const LineCounts counts = rig.Line().Counts();
    EXPECT_EQ(counts.written, 2);
    EXPECT_EQ(counts.failed, 3);

    // Still plugged in: not tried again. Plugged in again without its fault:
    // written.
    rig.Settle();
    EXPECT_EQ(rig.records.size(), 5u);
    status->Vanish();
    rig.Settle();
    status->Restart(*vradio::ParseRadioSetup({"--serial", "S1"}));
    rig.Settle();
    ASSERT_EQ(rig.records.size(), 6u);
    EXPECT_EQ(rig.records.back().identity.device.serial, "S1");
    EXPECT_EQ(rig.records.back().result, LineResult::kWritten);
}

// --count: the line takes no more radios than it needs and then finishes.
TEST(Station, CountStopsTheLine) {
    StationSettings settings;
    settings.line.count = 2;
    StationRig rig(settings);
    for (const char* serial : {"A1", "B2", "C3"}) rig.Plug({"--serial", serial});
    rig.Settle();
    EXPECT_TRUE(rig.Line().Finished());
    EXPECT_EQ(rig.records.size(), 2u);
}

// The log in both formats: a CSV with its header once, JSON Lines; records
// of several runs follow one another.
TEST(Station, LogInBothFormats) {
    test::TempDir dir;
    for (const char* name : {"line.csv", "line.jsonl"}) {
        SCOPED_TRACE(name);
        const auto log = dir / name;
        for (int run = 0; run < 2; ++run) {
            StationSettings settings;
            settings.log = log;
            StationRig rig(settings);
            rig.Plug({"--serial", run == 0 ? "A,1" : "=B2"});
            rig.Plug({"--serial", "F1", "--fail", "status:write:1"});
            rig.Settle();
        }
        std::istringstream in(test::ReadFile(log));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        if (std::string(name).ends_with(".csv")) {
            ASSERT_EQ(lines.size(), 5u) << test::ReadFile(log);
            EXPECT_EQ(lines[0],
                      StationLogHeader(StationLogFormat::kCsv).substr(0, lines[0].size()));
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.starts_with("time,"); }),
                      1);
            const std::string all = test::ReadFile(log);
            EXPECT_NE(all.find(",\"A,1\","), std::string::npos) << all;
            EXPECT_NE(all.find(",'=B2,"), std::string::npos) << all;
            EXPECT_NE(all.find(",failed,failed at chunk 1,unchanged,"), std::string::npos) << all;
        } else {
            ASSERT_EQ(lines.size(), 4u);
            int failed = 0;
            for (const std::string& line : lines) {
                const auto j = nlohmann::json::parse(line, nullptr, false);
                ASSERT_FALSE(j.is_discarded()) << line;
                EXPECT_TRUE(j["seconds"].is_number());
                EXPECT_FALSE(j["time"].get<std::string>().empty());
                failed += j["result"] == "failed";
                if (j["result"] == "written") {
                    EXPECT_EQ(j["radioAfter"], "written");
                    EXPECT_EQ(j["radio"]["key"],
                              "usb:1209:7072:" + j["radio"]["device"]["serial"].get<std::string>());
                }
            }
            EXPECT_EQ(failed, 2);
        }
    }
    EXPECT_FALSE(StationLogFormatOf("line.txt"));
    EXPECT_EQ(StationLogFormatOf("LINE.JSON"), StationLogFormat::kJsonLines);
}

}  // namespace
}  // namespace parlo::radio
