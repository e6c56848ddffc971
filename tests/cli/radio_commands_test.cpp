// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <thread>

#include "base/text_format.h"
#include "cli/cli.h"
#include "cli/cli_rig.h"
#include "cli/radio_session.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "radio/radio_constants.h"
#include "support/package_fixture.h"
#include "support/test_support.h"

// The tests run the real command-line program against virtual radios, separate processes started
// in the rig's temporary device folder, and then compare exit status, printed text and flash
// content. A test usually writes a package or project file, sends it with `write` or `burn`, and
// reads the flash back through the rig or with `read`. Failures are provoked by options given to
// the virtual radio when it starts, so these must be chosen before the rig is built. A few tests
// start the program themselves, for signals or for other device folders, and the last one calls
// the exit code functions directly.
extern char** environ;

namespace parlo::cli {
namespace {

using test::TempDir;
using test::VirtualRadioProcess;

// A language the program does not know keeps its identifier from a radio,
// through the extracted project file, back into a radio; on this route the
// name it goes back with is the one the project file shows.
TEST(RadioCli, ReadExtractThenWriteKeepsAnUnknownLanguage) {
    // The rig starts without a radio because the flash image it is to begin with does not exist
    // yet.
    CliRig rig({}, false);
    Bytes package = test::OneLanguagePackage(4000);
    // The fields are overwritten in place, so the package keeps its size and its offsets. The
    // identifier at 88 is the same field that is checked after the round trip.
    PutU32LE(package, 88, 4660);
    const char16_t native[] = u"Klingon";
    // Seven UTF-16 units are copied, 14 bytes from 340 on; the array's terminating zero is left
    // out.
    for (int i = 0; i < 7; ++i) PutU16LE(package, 340 + 2 * i, native[i]);
    // The image is filled up to 0x100000 bytes with FF, the value of erased flash, so that what
    // follows the package looks unwritten.
    test::WriteFile(rig.dir / "flash.bin",
                    AsString(package) + std::string(0x100000 - package.size(), '\xFF'));
    rig.radio = std::make_unique<VirtualRadioProcess>(
        rig.dir.path(), std::vector<std::string>{"--flash", (rig.dir / "flash.bin").string()});
    ASSERT_TRUE(rig.radio->Started());

    // With --extract the project file img.ipc appears beside img.bin, and the next command writes
    // that one and not the image.
    const auto read = rig.Cli("read -o " + (rig.dir / "img.bin").string() + " --extract");
    ASSERT_EQ(read.status, kExitOk) << read.output;
    const auto write = rig.Cli("write " + (rig.dir / "img.ipc").string());
    ASSERT_EQ(write.status, kExitOk) << write.output;
    const std::string flash = rig.Flash(0, 4096);
    const Bytes written(flash.begin(), flash.end());
    EXPECT_EQ(GetU32LE(written, 76), 1u);
    EXPECT_EQ(GetU32LE(written, 88), 4660u);
    // The header gives the name's place at 144 and its length in bytes at 140. The loop therefore
    // steps by 2: the 13 characters of "Language 4660" take 26 bytes.
    const std::uint32_t nameAt = *GetU32LE(written, 144);
    std::u16string name;
    for (std::uint32_t k = 0; k < *GetU32LE(written, 140); k += 2)
        name.push_back(static_cast<char16_t>(*GetU16LE(written, nameAt + k)));
    EXPECT_EQ(name, u"Language 4660");
}

TEST(RadioCli, PortsListsWhatTheWindowShows) {
    CliRig rig({"--port-number", "3"});
    // A second radio joins the same device folder with its own flash file, so the two do not share
    // any content.
    VirtualRadioProcess usb1(rig.dir.path(), {"--flash", (rig.dir / "f2.bin").string(), "--usb1"});
    ASSERT_TRUE(usb1.Started());
    // The rig's radio was started first but is listed second: the order comes from the names, not
    // from the start.
    EXPECT_EQ(rig.Cli("ports").output, "USB1 (1.0)\nUSB3\n");
    const auto info = rig.Cli("info --port USB3");
    EXPECT_EQ(info.status, kExitOk);
    EXPECT_NE(info.output.find("Model: PV-1 VIRTUAL"), std::string::npos) << info.output;

    // This command names its own device folder, because the rig's folder has two radios in it.
    TempDir empty;
    EXPECT_EQ(test::RunCommand("PARLO_DEVICE_DIR='" + empty.path().string() + "' " +
                               (test::BinDir() / "parlo-cli").string() + " ports")
                  .output,
              "None\n");
}

// More device names than a byte can number, some naming a port twice: each
// port is listed once.
TEST(RadioCli, PortsCopesWithACrowdedDeviceFolder) {
    TempDir dir;
    // The first loop makes ttyACM0 to ttyACM299, the second ttyACM000 to ttyACM099. ttyACM5 and
    // ttyACM005 are different files with the same number, and so are ttyACM42 and ttyACM042.
    for (int n = 0; n < 300; ++n) test::WriteFile(dir / ("ttyACM" + std::to_string(n)), "");
    for (int n = 0; n < 100; ++n)
        test::WriteFile(dir / ("ttyACM0" + std::string(n < 10 ? "0" : "") + std::to_string(n)), "");
    const auto result = test::RunCommand("PARLO_DEVICE_DIR='" + dir.path().string() + "' " +
                                         (test::BinDir() / "parlo-cli").string() + " ports");
    EXPECT_EQ(result.status, kExitOk);
    std::string expected;
    std::vector<std::string> lines;
    // Numbers 0 to 255 are expected once each; the names with 256 to 299 must not appear.
    for (int n = 0; n < 256; ++n) lines.push_back("USB" + std::to_string(n));
    // The list is sorted as text, so USB10 comes before USB2. The summary of --all-ports sorts by
    // number instead.
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines) expected += line + "\n";
    EXPECT_EQ(result.output, expected);
}

TEST(RadioCli, WriteReadAndBurnRoundTrip) {
    CliRig rig;
    const Bytes package = test::OneLanguagePackage(40000);
    test::WriteFile(rig.dir / "pkg.bin", AsString(package));

    const auto write = rig.Cli("write " + (rig.dir / "pkg.bin").string());
    EXPECT_EQ(write.status, kExitOk) << write.output;
    EXPECT_NE(write.output.find(English(kTextWriteDone)), std::string::npos);
    EXPECT_EQ(rig.Flash(0, package.size()), AsString(package));

    const auto read = rig.Cli("read -o " + (rig.dir / "image.bin").string());
    EXPECT_EQ(read.status, kExitOk) << read.output;
    const std::string image = test::ReadFile(rig.dir / "image.bin");
    // The image has a fixed size, whatever the length of the package in it. ASSERT stops here
    // because a short image would make the comparisons below pointless.
    ASSERT_EQ(image.size(), radio::kReadSize);
    EXPECT_EQ(image, rig.Flash(0, radio::kReadSize));

    // The saved image burns back up to the end of its package; the rest of the erased blocks stays
    // FF.
    const auto burn = rig.Cli("burn --port USB0 " + (rig.dir / "image.bin").string());
    EXPECT_EQ(burn.status, kExitOk) << burn.output;
    EXPECT_EQ(rig.Flash(0, package.size()), AsString(package));
    // The image file is longer than the package, so these 1000 bytes show where `burn` stopped.
    EXPECT_EQ(rig.Flash(package.size(), 1000), std::string(1000, '\xFF'));
    EXPECT_EQ(test::ReadFile(rig.dir / "image.bin"), image) << "the input file is untouched";
}

TEST(RadioCli, ProjectWrittenAndReadBackConvertsToTheSamePackage) {
    CliRig rig;
    const std::string demo = (test::SourceDir() / "examples/demo/demo.ipc").string();
    const auto orig = rig.dir / "orig.bin";
    // The package made without a radio is the reference for both the flash and the final
    // conversion.
    ASSERT_EQ(rig.Cli("convert " + demo + " -o " + orig.string()).status, kExitOk);
    const std::string package = test::ReadFile(orig);

    const auto write = rig.Cli("write " + demo);
    ASSERT_EQ(write.status, kExitOk) << write.output;
    EXPECT_EQ(rig.Flash(0, package.size()), package);

    // The image and the project extracted from it get a folder of their own, away from the
    // reference package.
    std::filesystem::create_directory(rig.dir / "out");
    const auto read = rig.Cli("read --extract -o " + (rig.dir / "out/image.bin").string());
    ASSERT_EQ(read.status, kExitOk) << read.output;
    const auto again = rig.dir / "again.bin";
    const auto convert =
        rig.Cli("convert " + (rig.dir / "out/image.ipc").string() + " -o " + again.string());
    ASSERT_EQ(convert.status, kExitOk) << convert.output;
    // The comparison is byte for byte, so the extracted project must keep everything that goes
    // into a package.
    EXPECT_EQ(test::ReadFile(again), package);
}

// Every failure names its cause, the place and the radio's state, exits with
// its own code, and loses no file. A refused or silent radio, and a file that
// is no whole package, leave the flash as it was.
TEST(RadioCli, FailuresGiveTheirExitCodeAndLoseNothing) {
    const Bytes package = test::OneLanguagePackage(10000);
    // Each case is one row: how the radio misbehaves, what is run, and what must and must not be
    // seen afterwards. A new failure needs only a new row.
    struct Case {
        const char* name;
        std::vector<std::string> radioArgs;
        std::string command;  // PKG, CUT, TINY and OUT stand for the files below
        int status;
        std::vector<std::string> texts;  // each expected in the output
        bool untouched;                  // the flash stays all zero
        std::string absent = {};         // never in the output
    };
    const std::string kModel = "KV93ABCDEFGHIE";
    // A --fail rule names the fault, the request it hits and which one of them, with * for each
    // one. "status:erase:3" refuses the third erase, and the message must then name block 3. The
    // count runs over the whole command: "status:read:661" has to show up as chunk 2 of the
    // read-back, so 659 reads come before it, for the backup made ahead of the write. A change in
    // the backup's size or the chunk size shifts such numbers.
    const Case cases[] = {
        {"erase fails",
         {"--fail", "status:erase:3"},
         "write PKG",
         kExitTransferFailed,
         {English(kTextFlashWriteFailed), English(kTextCauseRefused),
          English(kTextAtEraseBlock, "3"), English(kTextRadioIncomplete)},
         false},
        {"write goes silent",
         {"--fail", "no-reply:write:*"},
         "burn PKG",
         kExitTransferFailed,
         {English(kTextFlashWriteFailed), English(kTextCauseNoReply),
          English(kTextAtWriteChunk, "1"), English(kTextRadioIncomplete)},
         false},
        {"verify finds a lost chunk",
         {"--fail", "lose:write:2"},
         "write PKG",
         kExitTransferFailed,
         {English(kTextVerifyFailed), English(kTextDiffersAtChunk, "2"),
          English(kTextRadioIncomplete)},
         false},
        {"lost chunk unnoticed without verify",
         {"--fail", "lose:write:2"},
         "write --no-verify PKG",
         kExitOk,
         {English(kTextWriteDone)},
         false},
        {"the read-back of the verify fails",
         {"--fail", "status:read:661"},
         "write PKG",
         kExitTransferFailed,
         {English(kTextVerifyUnreadable), English(kTextCauseRefused),
          English(kTextAtReadChunk, "2"), English(kTextRadioUnverified)},
         false},
        {"read fails in the middle",
         {"--fail", "bad-crc:read:330"},
         "read -o OUT",
         kExitTransferFailed,
         {English(kTextDataNotRead), English(kTextCauseDamaged), English(kTextAtReadChunk, "330"),
          English(kTextRadioUntouched)},
         true},
        {"radio vanishes during a read",
         {"--fail", "vanish:100"},
         "read -o OUT",
         kExitTransferFailed,
         {English(kTextDataNotRead), English(kTextRadioUntouched)},
         true},
        {"refused model",
         {"--model", kModel},
         "write PKG",
         kExitRefused,
         {English(kTextModelRefused)},
         true},
        {"refused model on read",
         {"--model", kModel},
         "read -o OUT",
         kExitRefused,
         {English(kTextModelRefused)},
         true},
        {"no such port", {}, "read --port USB9 -o OUT", kExitNoConnection, {}, true},
        {"no radio at all: None is the default",
         {"none"},
         "read -o OUT",
         kExitNoConnection,
         {English(kTextNoConnection)},
         true},
        {"radio information refused at the start",
         {"--fail", "status:info:2"},
         "write PKG",
         kExitTransferFailed,
         {English(kTextInfoFailed), English(kTextCauseRefused), English(kTextRadioUntouched)},
         true,
         English(kTextRadioSilent)},
        {"refused model, model check unanswered",
         {"--model", kModel, "--fail", "no-reply:info:1"},
         "write PKG",
         kExitNoAnswer,
         {English(kTextRadioSilent)},
         true,
         English(kTextWriteDone)},
        {"the radio vanishes after the backup read",
         {"--fail", "vanish:662"},
         "write PKG",
         kExitTransferFailed,
         {English(kTextInfoFailed), English(kTextCauseLinkLost), English(kTextRadioUntouched)},
         true,
         English(kTextRadioSilent)},
        {"refused model, model check refused",
         {"--model", kModel, "--fail", "status:info:1"},
         "write PKG",
         kExitTransferFailed,
         {English(kTextInfoFailed), English(kTextCauseRefused)},
         true,
         English(kTextWriteDone)},
        {"refused model, model check damaged",
         {"--model", kModel, "--fail", "bad-crc:info:1"},
         "burn PKG",
         kExitTransferFailed,
         {English(kTextInfoFailed), English(kTextCauseDamaged)},
         true,
         English(kTextWriteDone)},
        {"info on a silent radio",
         {"--fail", "no-reply:info:*"},
         "info",
         kExitNoAnswer,
         {English(kTextRadioSilent)},
         true,
         "Accepted"},
        {"a package cut short", {}, "burn CUT", kExitFailure, {English(kTextPackageDamaged)}, true},
        {"a package cut short, written",
         {},
         "write CUT",
         kExitFailure,
         {English(kTextPackageDamaged)},
         true},
        {"ten bytes", {}, "burn TINY", kExitFailure, {English(kTextNotPackage)}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "none" is a mark of this table and not a radio option; it makes the rig start without a
        // radio.
        const bool withRadio = c.radioArgs != std::vector<std::string>{"none"};
        // Each case gets a fresh rig, so the flash is all zero again and the radio's fault
        // counters start anew.
        CliRig rig(c.radioArgs, withRadio);
        test::WriteFile(rig.dir / "pkg.bin", AsString(package));
        // The first 1000 bytes still have the start of a package and must be called damaged, while
        // the ten plus signs have nothing of one and must be called no package.
        test::WriteFile(rig.dir / "cut.bin", AsString(package).substr(0, 1000));
        test::WriteFile(rig.dir / "tiny.bin", std::string(10, '+'));
        // The output exists before the command runs, so a read that emptied or replaced it before
        // succeeding would be noticed.
        test::WriteFile(rig.dir / "out.bin", "old image");
        std::string command = c.command;
        // Each placeholder is replaced where it first occurs, so a command may name it once.
        for (auto [key, file] : {std::pair{"TINY", "tiny.bin"},
                                 {"CUT", "cut.bin"},
                                 {"PKG", "pkg.bin"},
                                 {"OUT", "out.bin"}}) {
            const auto at = command.find(key);
            if (at != std::string::npos)
                command.replace(at, std::string_view(key).size(), (rig.dir / file).string());
        }
        const auto result = rig.Cli(command);
        EXPECT_EQ(result.status, c.status) << result.output;
        for (const std::string& text : c.texts)
            EXPECT_NE(result.output.find(text), std::string::npos) << text << "\n" << result.output;
        // The guard is needed because searching for an empty string succeeds at position 0, and
        // the check would then fail in the rows that name no unwanted text.
        if (!c.absent.empty()) {
            EXPECT_EQ(result.output.find(c.absent), std::string::npos) << result.output;
        }
        EXPECT_EQ(test::ReadFile(rig.dir / "pkg.bin"), AsString(package));
        EXPECT_EQ(test::ReadFile(rig.dir / "out.bin"), "old image")
            << "a failed read leaves no image";
        if (c.untouched) {
            // The strings are compared inside EXPECT_TRUE because EXPECT_EQ would print a megabyte
            // of both when they differ.
            EXPECT_TRUE(rig.Flash(0, 0x100000) == std::string(0x100000, '\0'))
                << "the flash was changed";
        }
    }
}

// Runs the CLI in the background with its output in a file; returns its pid.
pid_t SpawnCli(const CliRig& rig, const std::string& args, const std::filesystem::path& output) {
    // `exec` replaces the shell with the program, so the returned pid is the program's own and a
    // signal sent to it does not stop at the shell. The reply timeout of 3000 ms keeps the program
    // waiting long enough for the test to interrupt it.
    const std::string line =
        "PARLO_DEVICE_DIR='" + rig.dir.path().string() + "' PARLO_REPLY_TIMEOUT_MS=3000 exec " +
        (test::BinDir() / "parlo-cli").string() + " " + args + " >'" + output.string() + "' 2>&1";
    // The argument list must end with a null pointer. posix_spawn takes pointers to non-const
    // characters, hence the cast below. The environment is handed on, and the variables set in the
    // line are added to it by the shell.
    const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
        return -1;
    return pid;
}

// Ctrl-C while the model check still waits for the radio: the write stops
// before its first erase, ends, says the radio is unchanged and exits non-zero.
TEST(RadioCli, CtrlCBeforeTheFlashTrafficStopsTheWrite) {
    // The model check's end of connection is never answered, so it waits.
    CliRig rig({"--fail", "no-reply:end:1"});
    test::WriteFile(rig.dir / "pkg.bin", AsString(test::OneLanguagePackage(10000)));
    const auto trace = rig.dir / "trace.txt";
    const auto output = rig.dir / "output.txt";
    const pid_t pid = SpawnCli(
        rig, "--trace '" + trace.string() + "' write '" + (rig.dir / "pkg.bin").string() + "'",
        output);
    // This must stop the test on -1: kill would take that value as every process the user may
    // signal.
    ASSERT_GT(pid, 0);
    // The end request (opcode 0x01C6) is out: the CLI waits for its reply.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The trace file is polled because it shows when the request is really out; a fixed pause
    // could send the signal too early or too late. Opcodes stand low byte first, so 0x01C6 reads
    // C6 01. After 20 seconds the signal is sent all the same, so the test cannot hang here.
    while (test::ReadFile(trace).find("TX 9 bytes: A5 5A C6 01") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ::kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The program must end by its own exit and not be killed by the signal, otherwise it could not
    // have reported the radio's state.
    ASSERT_TRUE(WIFEXITED(status));
    const std::string out = test::ReadFile(output);
    EXPECT_EQ(WEXITSTATUS(status), kExitTransferFailed) << out;
    EXPECT_NE(out.find(English(kTextInterrupted)), std::string::npos) << out;
    EXPECT_NE(out.find(English(kTextRadioUntouched)), std::string::npos) << out;
    // The trace is searched for a request with opcode 0x01C4, so an erase that was sent but had no
    // effect would be found as well.
    EXPECT_EQ(test::ReadFile(trace).find("TX 15 bytes: A5 5A C4 01"), std::string::npos)
        << "no erase was sent";
    EXPECT_TRUE(rig.Flash(0, 0x100000) == std::string(0x100000, '\0')) << "the flash was changed";
}

TEST(RadioCli, HelpListsTheExitCodes) {
    const auto help = test::RunCli("--help");
    EXPECT_EQ(help.status, kExitOk);
    // The help is filled to the width: a text may run on to the next line.
    std::string text = help.output;
    // Newlines become blanks so that a phrase broken across two lines is still found whole.
    std::replace(text.begin(), text.end(), '\n', ' ');
    for (const char* code :
         {"3 radio model refused", "4 no connection", "6 the radio did not answer"})
        EXPECT_NE(text.find(code), std::string::npos) << help.output;
}

TEST(RadioCli, TraceRecordsEveryFrameWithATimestamp) {
    CliRig rig;
    // The trace file is named once on the command line and once through PARLO_TRACE, each time a
    // different file, so neither way can pass on the other's output.
    for (const std::string& how :
         {"--trace '" + (rig.dir / "a.txt").string() + "' info", std::string("info")}) {
        SCOPED_TRACE(how);
        const std::string env =
            how == "info" ? "PARLO_TRACE='" + (rig.dir / "b.txt").string() + "' " : "";
        const auto result =
            test::RunCommand(env + "PARLO_DEVICE_DIR='" + rig.dir.path().string() + "' " +
                             (test::BinDir() / "parlo-cli").string() + " " + how);
        EXPECT_EQ(result.status, kExitOk) << result.output;
    }
    for (const char* file : {"a.txt", "b.txt"}) {
        const std::string trace = test::ReadFile(rig.dir / file);
        // Model check: info request and reply, end request and reply.
        const std::regex frame(
            R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{6} ttyACM0 (TX|RX) \d+ bytes:( [0-9A-F]{2})+)");
        // Only lines that match the whole pattern count: date, time with six decimals, port name,
        // direction, length and bytes in capital hex. A damaged line therefore shows as a count
        // below 4.
        std::size_t frames = 0;
        for (auto it = std::sregex_iterator(trace.begin(), trace.end(), frame);
             it != std::sregex_iterator(); ++it)
            ++frames;
        EXPECT_EQ(frames, 4u) << trace;
        EXPECT_NE(trace.find("TX 25 bytes: A5 5A C5 01 11 00 04"), std::string::npos) << trace;
    }
}

// What the radio sends and what the device folder holds are printed as
// every other line from outside: control characters escaped, so a radio or
// a device name cannot rewrite the terminal.
TEST(RadioCli, TheRadiosTextsAndDeviceNamesArePrintedEscaped) {
    // The model text carries an escape sequence that sets a terminal's title, and the byte 9B, a
    // control character above the ASCII range.
    const std::string evil = "PV\x1b]0;owned\x07\x9bX";
    CliRig rig({"--model", evil});
    // This is a plain file whose name looks like a serial device and contains the sequence that
    // clears the screen.
    test::WriteFile(rig.dir / "ttyUSB\x1b[2J\x07", "no device");
    struct Case {
        std::string args;
        int status;
        std::string shown;
    };
    // The byte 9B comes out as \xc2\x9b: it is taken as the character U+009B, whose UTF-8 form has
    // two bytes, and each of them is escaped. The second case asks for a port that is not there,
    // so the message has to mention the device found in the folder.
    const Case cases[] = {
        {"info --port USB0", kExitOk, "Model: PV\\x1b]0;owned\\x07\\xc2\\x9bX"},
        {"info --port 'USB1 (1.0)'", kExitNoConnection, "ttyUSB\\x1b[2J\\x07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto result = rig.Cli(c.args);
        EXPECT_EQ(result.status, c.status) << result.output;
        EXPECT_NE(result.output.find(c.shown), std::string::npos) << result.output;
        // Finding the escaped form is not enough, as the raw form could be printed elsewhere in
        // the same output.
        for (const char* raw : {"\x1b", "\x07", "\xc2\x9b"})
            EXPECT_EQ(result.output.find(raw), std::string::npos) << result.output;
    }
}

// A trace file is an output: a FIFO (or a device) named as one is refused
// at once instead of blocking the command for ever. Named on the command
// line it stops the command; named by PARLO_TRACE it is warned about and the
// command goes on without a trace.
TEST(RadioCli, ATraceFileThatIsNoRegularFileIsRefusedAtOnce) {
    CliRig rig;
    const std::filesystem::path fifo = rig.dir / "trace.fifo";
    // Opening a FIFO for writing waits until somebody reads from it, and nobody does here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string refused = fifo.string() + English(kTextWriteFailed) + " (not a regular file)";
    struct Case {
        std::string args;
        std::string env;
        int status;
    };
    // The same FIFO ends the command in the first case and only warns in the second, where the
    // status stays that of a successful `info`. /dev/null shows that a device is refused like a
    // FIFO.
    const Case cases[] = {
        {"--trace '" + fifo.string() + "' info", "", kExitFailure},
        {"info", "PARLO_TRACE='" + fifo.string() + "' ", kExitOk},
        {"--trace /dev/null info", "", kExitFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env + c.args);
        // The kill after 60 s only ends a hang; the command takes a second.
        const auto result = rig.Cli(c.args, "timeout -s KILL 60 env " + c.env);
        EXPECT_EQ(result.status, c.status) << result.output;
        const std::string named =
            c.args.find("/dev/null") != std::string::npos
                ? "/dev/null" + English(kTextWriteFailed) + " (not a regular file)"
                : refused;
        EXPECT_NE(result.output.find(named), std::string::npos) << result.output;
    }
    // The refused name must still be the FIFO and not a regular file put in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

// The summary lists the radios by port number (USB2 before USB10).
TEST(RadioCli, AllPortsWritesEveryRadioAndOneFailureStopsNoOther) {
    // Three radios share the folder: port 2, port 10, whose second write is refused, and the one
    // started with --usb1. The failing one sits between the others in start order.
    CliRig rig({"--port-number", "2"});
    VirtualRadioProcess failing(
        rig.dir.path(), {"--flash", (rig.dir / "f2.bin").string(), "--port-number", "10", "--fail",
                         "status:write:2"});
    VirtualRadioProcess usb1(rig.dir.path(), {"--flash", (rig.dir / "f3.bin").string(), "--usb1"});
    ASSERT_TRUE(failing.Started() && usb1.Started());
    const Bytes package = test::OneLanguagePackage(20000);
    test::WriteFile(rig.dir / "pkg.bin", AsString(package));

    const auto result = rig.Cli("write --all-ports " + (rig.dir / "pkg.bin").string());
    // One failure decides the exit code although two radios were written.
    EXPECT_EQ(result.status, kExitTransferFailed) << result.output;
    // The leading newline ties the match to the start of a summary line. The names are padded to
    // the ten characters of "USB1 (1.0)" plus two blanks, so "USB2" is followed by eight.
    const std::size_t lineUsb1 = result.output.find("\nUSB1 (1.0)  ok");
    const std::size_t lineUsb2 = result.output.find("\nUSB2        ok");
    const std::size_t lineUsb10 =
        result.output.find("\nUSB10       FAILED  " + English(kTextFlashWriteFailed));
    ASSERT_NE(lineUsb1, std::string::npos) << result.output;
    ASSERT_NE(lineUsb2, std::string::npos) << result.output;
    ASSERT_NE(lineUsb10, std::string::npos) << result.output;
    // The positions in the output give the order of the lines, which is why all three had to be
    // found first.
    EXPECT_LT(lineUsb1, lineUsb2) << result.output;
    EXPECT_LT(lineUsb2, lineUsb10) << result.output;
    // The flash of both good radios is compared too, since an "ok" in the summary is only the
    // program's word.
    EXPECT_EQ(rig.Flash(0, package.size()), AsString(package));
    EXPECT_EQ(test::ReadFile(rig.dir / "f3.bin").substr(0, package.size()), AsString(package));
}

// Every end of a transfer has its exit code; the radio layer knows none.
TEST(RadioCli, EveryEndOfATransferHasItsExitCode) {
    using radio::TransferEnd;
    // The list is written by hand and nothing checks that it is complete, so a new TransferEnd
    // value needs a row here. The two backup ends differ: one that cannot be read is a failed
    // transfer, one that cannot be saved is a plain failure.
    const std::pair<TransferEnd, int> cases[] = {
        {TransferEnd::kDone, kExitOk},
        {TransferEnd::kRefused, kExitRefused},
        {TransferEnd::kNoConnection, kExitNoConnection},
        {TransferEnd::kNoAnswer, kExitNoAnswer},
        {TransferEnd::kInfoFailed, kExitTransferFailed},
        {TransferEnd::kEraseFailed, kExitTransferFailed},
        {TransferEnd::kWriteFailed, kExitTransferFailed},
        {TransferEnd::kReadFailed, kExitTransferFailed},
        {TransferEnd::kVerifyUnreadable, kExitTransferFailed},
        {TransferEnd::kVerifyMismatch, kExitTransferFailed},
        {TransferEnd::kCancelled, kExitTransferFailed},
        {TransferEnd::kBackupReadFailed, kExitTransferFailed},
        {TransferEnd::kBackupNotSaved, kExitFailure},
        {TransferEnd::kUnexpected, kExitTransferFailed},
    };
    for (const auto& [end, code] : cases) {
        // The value is traced as a number because a scoped enumeration has no printed form of its
        // own.
        SCOPED_TRACE(static_cast<int>(end));
        radio::TransferReport report;
        // Only `end` is set, so the exit code must not depend on the other fields of the report.
        report.end = end;
        EXPECT_EQ(ExitCodeOf(report), code);
        // The code is reached by two functions, and they must agree for each end in the table.
        EXPECT_EQ(OutcomeOf(report).exitCode, code);
    }
}

}  // namespace
}  // namespace parlo::cli
