// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli station end to end: parlo-vradio processes on pseudo-terminals
// in a device folder, the production line writing each once.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/cli_rig.h"
#include "support/package_fixture.h"
#include "support/test_support.h"

namespace parlo::cli {
namespace {

using test::VirtualRadioProcess;

class StationCommand : public ::testing::Test {
protected:
    void Plug(const std::string& serial, std::vector<std::string> args = {}) {
        const auto flash = rig.dir / ("flash-" + serial + ".bin");
        test::WriteFile(flash, std::string(0x100000, '\0'));
        args.insert(args.begin(), {"--flash", flash.string(), "--serial", serial});
        radios.push_back(std::make_unique<VirtualRadioProcess>(rig.dir.path(), args));
        ASSERT_TRUE(radios.back()->Started());
    }
    bool Holds(const std::string& serial) const {
        return test::ReadFile(rig.dir / ("flash-" + serial + ".bin")).substr(0, package.size()) ==
               AsString(package);
    }
    std::vector<std::string> Lines(const std::string& text) const {
        std::istringstream in(text);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // As CliRig::Cli, with the programs' own reply timeout: several radios
    // answer at once, and none of these radios is silent on purpose.
    test::CommandResult Cli(const std::string& args, const std::string& before = {}) const {
        return test::RunCommand(before + "env PARLO_DEVICE_DIR='" + rig.dir.path().string() +
                                "' XDG_DATA_HOME='" + (rig.dir / "data").string() + "' " +
                                (test::BinDir() / "parlo-cli").string() + " " + args);
    }
    std::string Package() {
        test::WriteFile(rig.dir / "pkg.bin", AsString(package));
        return (rig.dir / "pkg.bin").string();
    }

    CliRig rig{{}, false};
    std::vector<std::unique_ptr<VirtualRadioProcess>> radios;
    Bytes package = test::OneLanguagePackage(20000);
};

// Three radios, each written once; a line per radio, the summary, the log
// and the journal with one record each.
TEST_F(StationCommand, WritesThreeRadiosOnce) {
    for (const char* serial : {"S1", "S2", "S3"}) Plug(serial);
    const auto log = rig.dir / "line.csv";
    const auto result = Cli("station --count 3 --log '" + log.string() + "' " + Package());
    EXPECT_EQ(result.status, kExitOk) << result.output;
    for (const char* serial : {"S1", "S2", "S3"}) {
        SCOPED_TRACE(serial);
        EXPECT_TRUE(Holds(serial));
        EXPECT_NE(result.output.find("written  usb:1209:7072:" + std::string(serial) +
                                     "  written and verified"),
                  std::string::npos)
            << result.output;
    }
    EXPECT_NE(result.output.find("Written 3, failed 0, skipped 0"), std::string::npos)
        << result.output;
    EXPECT_EQ(Lines(test::ReadFile(log)).size(), 4u) << test::ReadFile(log);
    const auto journal = Cli("journal --json");
    const auto records = nlohmann::json::parse(journal.output, nullptr, false);
    ASSERT_TRUE(records.is_array()) << journal.output;
    ASSERT_EQ(records.size(), 3u);
    for (const auto& record : records) EXPECT_EQ(record["action"], "station");
}

// A radio that fails fails alone; the exit status says that one did.
TEST_F(StationCommand, AFailedRadioMakesTheExitStatusNonZero) {
    Plug("G1");
    Plug("F1", {"--fail", "status:erase:1"});
    const auto result = Cli("station --json --count 2 " + Package());
    EXPECT_EQ(result.status, kExitTransferFailed) << result.output;
    EXPECT_TRUE(Holds("G1"));
    std::map<std::string, std::string> results;
    nlohmann::json summary;
    for (const std::string& line : Lines(result.output)) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;  // the notes on stderr
        if (j.contains("port")) {
            results[j["radio"]["device"]["serial"]] = j["result"];
        } else {
            summary = j;
        }
    }
    EXPECT_EQ(results, (std::map<std::string, std::string>{{"F1", "failed"}, {"G1", "written"}}));
    EXPECT_EQ(summary["written"], 1);
    EXPECT_EQ(summary["failed"], 1);
    EXPECT_EQ(summary["exitCode"], kExitTransferFailed);
}

// The log is CSV or JSON Lines; anything else is a usage error before any
// radio is touched. Ctrl-C ends a line that waits, with its summary; it is
// sent once the line says it waits.
TEST_F(StationCommand, UsageAndInterrupt) {
    const auto bad = Cli("station --log '" + (rig.dir / "line.txt").string() + "' " + Package());
    EXPECT_EQ(bad.status, kExitUsage) << bad.output;
    EXPECT_NE(bad.output.find(".csv, .jsonl or .json"), std::string::npos) << bad.output;

    const std::string err = (rig.dir / "err.txt").string();
    const auto interrupted = test::RunCommand(
        "{ env PARLO_DEVICE_DIR='" + rig.dir.path().string() + "' XDG_DATA_HOME='" +
        (rig.dir / "data").string() + "' " + (test::BinDir() / "parlo-cli").string() + " station " +
        Package() + " 2>'" + err + "' & pid=$!; i=0; until grep -q Ctrl-C '" + err +
        "' || [ $i -ge 600 ]; do sleep 0.05; i=$((i+1)); done; kill -INT $pid; wait $pid; echo "
        "\"status $?\"; }");
    EXPECT_NE(interrupted.output.find("Written 0, failed 0, skipped 0\nstatus 0"),
              std::string::npos)
        << interrupted.output << test::ReadFile(err);
}

}  // namespace
}  // namespace parlo::cli
