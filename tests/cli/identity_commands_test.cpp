// SPDX-License-Identifier: GPL-3.0-or-later
// Radios known by their identity on the command line: every transfer goes
// to the device its port named when it began, backups and the journal keep
// which radio they came from, and restore picks a backup of this radio.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "cli/cli.h"
#include "cli/cli_rig.h"
#include "radio/radio_constants.h"
#include "support/package_fixture.h"
#include "support/test_support.h"

namespace parlo::cli {
namespace {

namespace fs = std::filesystem;
using test::VirtualRadioProcess;

// Three radios on ttyUSB0..2, the first going away at its first request: the
// summary's lines each belong to the radio of their port, and the radio
// behind a line that says "ok" holds the package. Run a few times, since
// which worker reaches its port first is up to the scheduler.
TEST(IdentityCli, WriteAllPortsReportsEachRadioAsItsOwnLine) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        CliRig rig({}, false);
        std::vector<std::unique_ptr<VirtualRadioProcess>> radios;
        for (int i = 0; i < 3; ++i) {
            const std::string flash = (rig.dir / ("f" + std::to_string(i) + ".bin")).string();
            test::WriteFile(flash, std::string(0x100000, '\0'));
            std::vector<std::string> args{"--flash", flash, "--usb1"};
            if (i == 0) args.insert(args.end(), {"--fail", "vanish:0"});
            radios.push_back(std::make_unique<VirtualRadioProcess>(rig.dir.path(), args));
            ASSERT_TRUE(radios.back()->Started());
        }
        const Bytes package = test::OneLanguagePackage(20000);
        test::WriteFile(rig.dir / "pkg.bin", AsString(package));
        const auto result = rig.Cli("write --all-ports " + (rig.dir / "pkg.bin").string());
        EXPECT_NE(result.status, kExitOk) << result.output;
        EXPECT_NE(result.output.find("USB1 (1.0)  FAILED"), std::string::npos) << result.output;
        for (int i = 1; i < 3; ++i) {
            const std::string line = "USB" + std::to_string(i + 1) + " (1.0)  ok";
            EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
            EXPECT_EQ(test::ReadFile(rig.dir / ("f" + std::to_string(i) + ".bin"))
                          .substr(0, package.size()),
                      AsString(package))
                << "radio " << i;
        }
    }
}

// --port takes the label the window shows, the device's name and its path
// in the device folder; anything else is no port, and says which there are.
TEST(IdentityCli, APortIsNamedByLabelDeviceNameOrPath) {
    CliRig rig({"--serial", "AB12", "--usb-path", "1-1.4"});
    const std::string device = "Device: ttyACM0, USB 1209:7072 serial AB12 at 1-1.4";
    struct Case {
        std::string port;
        int status;
        std::string shown;
    };
    const Case cases[] = {
        {"USB0", kExitOk, device},
        {"usb0", kExitOk, device},
        {"ttyACM0", kExitOk, device},
        {(rig.dir / "ttyACM0").string(), kExitOk, device},
        {(rig.dir / "." / "ttyACM0").string(), kExitOk, device},
        {"ttyACM9", kExitNoConnection, "no such port (ports: USB0)"},
        {"/elsewhere/ttyACM0", kExitNoConnection, "no such port"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        const auto result = rig.Cli("info --port '" + c.port + "'");
        EXPECT_EQ(result.status, c.status) << result.output;
        EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
    }
    EXPECT_EQ(rig.Cli("ports").output, "USB0  ttyACM0, USB 1209:7072 serial AB12 at 1-1.4\n");
}

// --json: one JSON value on stdout per command, fields as the README shows
// them; nothing else is printed (progress is drawn only on a terminal).
TEST(IdentityCli, JsonOutputForScripts) {
    // The radio holds a package, so the write's backup can be restored.
    std::string flash(0x100000, '\xFF');
    const Bytes before = test::OneLanguagePackage(30000);
    std::copy(before.begin(), before.end(), flash.begin());
    CliRig rig({"--serial", "AB12"}, true, flash);
    const Bytes package = test::OneLanguagePackage(20000);
    test::WriteFile(rig.dir / "pkg.bin", AsString(package));
    const std::string pkg = (rig.dir / "pkg.bin").string();
    using Check = std::function<void(const nlohmann::json&)>;
    struct Case {
        std::string args;
        int status;
        Check check;
    };
    const Case cases[] = {
        {"ports --json", kExitOk,
         [](const nlohmann::json& j) {
             ASSERT_EQ(j.size(), 1u);
             EXPECT_EQ(j[0]["port"], "USB0");
             EXPECT_EQ(j[0]["device"]["serial"], "AB12");
         }},
        {"info --json", kExitOk,
         [](const nlohmann::json& j) {
             EXPECT_EQ(j["accepted"], true);
             EXPECT_EQ(j["radio"]["model"], "PV-1 VIRTUAL");
             EXPECT_EQ(j["radio"]["key"], "usb:1209:7072:AB12");
             EXPECT_EQ(j["radio"]["infoDigest"].get<std::string>().size(), 64u);
         }},
        {"write --json " + pkg, kExitOk,
         [&](const nlohmann::json& j) {
             EXPECT_EQ(j["outcome"], "written and verified");
             EXPECT_EQ(j["exitCode"], 0);
             EXPECT_EQ(j["radioState"], "written");
             EXPECT_TRUE(j["backup"].is_string());
             EXPECT_EQ(j["bytes"], package.size());
             EXPECT_TRUE(j["seconds"].is_number());
         }},
        {"read --json -o " + (rig.dir / "img.bin").string(), kExitOk,
         [](const nlohmann::json& j) {
             EXPECT_EQ(j["outcome"], "read");
             EXPECT_EQ(j["radioState"], "unchanged");
             EXPECT_EQ(j["bytes"], radio::kReadSize);
         }},
        {"backups --json", kExitOk,
         [](const nlohmann::json& j) {
             ASSERT_EQ(j.size(), 1u);
             EXPECT_EQ(j[0]["recorded"], true);
             EXPECT_EQ(j[0]["radio"]["device"]["serial"], "AB12");
             EXPECT_EQ(j[0]["takenOfIncomplete"], false);
         }},
        {"restore --json", kExitOk,
         [](const nlohmann::json& j) {
             EXPECT_EQ(j["outcome"], "written and verified");
             EXPECT_EQ(j["radioState"], "written");
         }},
        {"journal --json --radio AB12", kExitOk,
         [&](const nlohmann::json& j) {
             ASSERT_EQ(j.size(), 2u);
             EXPECT_EQ(j[0]["action"], "write");
             EXPECT_EQ(j[1]["action"], "restore");
             EXPECT_EQ(j[0]["package"]["size"], package.size());
             EXPECT_EQ(j[0]["package"]["languages"][0], "English");
             EXPECT_EQ(j[0]["radioAfter"], "written");
         }},
        {"journal --json --radio nobody", kExitOk,
         [](const nlohmann::json& j) { EXPECT_TRUE(j.empty()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto result = rig.Cli(c.args);
        EXPECT_EQ(result.status, c.status) << result.output;
        const auto json = nlohmann::json::parse(result.output, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << result.output;
        c.check(json);
    }
}

// A write that fails says so in its object, with the exit code it returns.
TEST(IdentityCli, AFailedWriteIsOneJsonObjectToo) {
    CliRig rig({"--fail", "status:erase:1"});
    test::WriteFile(rig.dir / "pkg.bin", AsString(test::OneLanguagePackage(20000)));
    const auto result = rig.Cli("burn --json " + (rig.dir / "pkg.bin").string());
    EXPECT_EQ(result.status, kExitTransferFailed) << result.output;
    const auto json = nlohmann::json::parse(result.output, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << result.output;
    EXPECT_EQ(json["outcome"], "failed at erase 1");
    EXPECT_EQ(json["exitCode"], kExitTransferFailed);
    EXPECT_EQ(json["radioState"], "unchanged");
    EXPECT_FALSE(json["message"].get<std::string>().empty());
}

}  // namespace
}  // namespace parlo::cli
