// SPDX-License-Identifier: GPL-3.0-or-later
// Files that fight back: FIFOs, folders and huge files where files are read,
// outputs that are inputs, links and differing files in an output tree, a
// file-size limit part-way through, control characters in names. Every
// command runs under `timeout`, so a hang fails its case instead of the run.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "audio/voice_package.h"
#include "base/byte_order.h"
#include "project/config_file.h"
#include "support/package_fixture.h"
#include "support/project_fixture.h"
#include "support/test_support.h"
#include "support/wav_fixture.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;
using namespace parlo::test;

constexpr int kTimedOut = 124;  // the exit status of timeout(1)

using test::Contains;

// Replaces every "{D}" by the case's folder and "{CLI}" by the program.
std::string Expand(std::string text, const fs::path& dir) {
    const std::pair<std::string, std::string> marks[] = {
        {"{D}", dir.string()}, {"{CLI}", (BinDir() / "parlo-cli").string()}};
    // The search goes on at the spot just replaced, not behind it, so a value must not contain its
    // own mark or the loop would never end. "{CLI} inspect {D}/p.bin" becomes the program's path,
    // the word inspect and the path of p.bin in the case's folder.
    for (const auto& [mark, value] : marks) {
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at))
            text.replace(at, mark.size(), value);
    }
    return text;
}

// Opening a FIFO for reading normally waits until something opens it for writing, and no case here
// has a writer. A failed ASSERT leaves only this function, so RunCase has to ask for it after
// setUp.
void MakeFifo(const fs::path& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

// The demo voice pack copied to {D}/demo (project file, English, Chinese)
// and converted to {D}/demo.bin.
void CopyDemo(const fs::path& dir) {
    fs::copy(SourceDir() / "examples" / "demo", dir / "demo", fs::copy_options::recursive);
    const auto made = RunCli("convert " + (dir / "demo" / "demo.ipc").string() + " -o " +
                             (dir / "demo.bin").string());
    ASSERT_EQ(made.status, 0) << made.output;
}

// Reads from the source tree and not from the case's copy, so it remains a valid reference after a
// command could have changed the copy.
std::string DemoPrompt(const char* language, int p) {
    return ReadFile(SourceDir() / "examples" / "demo" / language / (std::to_string(p) + ".wav"));
}

// A package of 11 languages sharing one name entry and one prompt table,
// made from the one-language fixture by inserting ten more language entries.
std::vector<std::uint8_t> ElevenLanguagePackage() {
    // Inserting entries means moving offsets. The fixture's one entry ends at 100; ten more of 16
    // bytes put everything behind it 160 bytes further on, so 140 becomes 300 and 148 becomes 308.
    // Offsets stored in the moved part have to grow by the same delta, or they would point to the
    // wrong bytes.
    const std::vector<std::uint8_t> one = OneLanguagePackage(160);
    const std::uint32_t delta = 10 * package::kLanguageEntrySize;
    std::vector<std::uint8_t> p(one.begin(), one.begin() + package::kHeaderSize);
    PutU32LE(p, package::kLanguageCountAt, 11);
    // Each entry is written at the current end, so PutU32LE has to grow the vector, and p.size()
    // must be read anew on every turn. The identifiers run from 0x409 to 0x413, so no two are
    // equal, while all eleven entries point to the same name entry and prompt table.
    for (std::uint32_t k = 0; k < 11; ++k) {
        const std::size_t at = p.size();
        PutU32LE(p, at, 16);
        PutU32LE(p, at + 4, 0x409 + k);
        PutU32LE(p, at + 8, 140 + delta);
        PutU32LE(p, at + 12, 148 + delta);
    }
    p.insert(p.end(), one.begin() + 100, one.end());
    // The name entry at 140 keeps an offset in its second word, at 144. The sixteen prompt records
    // start at 148 and take 12 bytes each, with their offset in the third word: at 156 for the
    // first and 336 for the last, which ends at 340, just where the name entry points.
    PutU32LE(p, 144 + delta, 340 + delta);
    for (std::uint32_t j = 0; j < 16; ++j)
        PutU32LE(p, 156 + delta + 12 * j, *GetU32LE(one, 156 + 12 * j) + delta);
    return p;
}

void WriteBytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    WriteFile(file, std::string(bytes.begin(), bytes.end()));
}

// One row of a table for RunCase. A row may stop early: the members left out are empty, and
// RunCase passes over them. Paths are written with marks because the folder exists only once
// RunCase has made it; neverSays is compared as it stands, so marks do not work there.
struct HostileCase {
    const char* name;
    std::function<void(const fs::path& dir)> setUp;
    std::string command;  // {CLI} and {D} expanded
    int status;
    std::vector<std::string> says;  // parts of the output, {D} expanded
    std::vector<std::string> neverSays;
    std::function<void(const fs::path& dir)> check;  // what must hold afterwards
};

// Gives the case a fresh folder, then goes through setUp, command, output and check in this order.
// The results are tested with EXPECT, so check still looks at the files when the status or the
// output was wrong.
void RunCase(const HostileCase& c) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    if (c.setUp) c.setUp(dir.path());
    // An ASSERT in setUp ends only the function it stands in, so without this line the command
    // would run on half a fixture. The question covers the whole running test: after one failed
    // setUp, the later cases of that test stop here as well.
    if (::testing::Test::HasFatalFailure()) return;
    const CommandResult run = RunCommand("timeout 20 " + Expand(c.command, dir.path()));
    EXPECT_NE(run.status, kTimedOut) << "hangs";
    EXPECT_EQ(run.status, c.status) << run.output;
    for (const std::string& part : c.says)
        EXPECT_TRUE(Contains(run.output, Expand(part, dir.path()))) << part << "\n" << run.output;
    for (const std::string& part : c.neverSays)
        EXPECT_FALSE(Contains(run.output, part)) << run.output;
    if (c.check) c.check(dir.path());
}

TEST(HostileFiles, FifosAreRefusedWithoutWaiting) {
    const std::string notRegular = "(not a regular file)";
    const HostileCase cases[] = {
        {"prompt file of a folder (convert)",
         [](const fs::path& d) {
             // The other fifteen prompts stay good, so only the FIFO can be the cause of the
             // refusal.
             CopyDemo(d);
             fs::remove(d / "demo" / "English" / "5.wav");
             MakeFifo(d / "demo" / "English" / "5.wav");
         },
         "{CLI} convert --language English={D}/demo/English -o {D}/out.bin",
         1,
         {"{D}/demo/English/5.wav: could not be read. " + notRegular},
         {},
         [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "out.bin")); }},
        {"prompt file of a project (convert)",
         [](const fs::path& d) {
             CopyDemo(d);
             fs::remove(d / "demo" / "Chinese" / "7.wav");
             MakeFifo(d / "demo" / "Chinese" / "7.wav");
         },
         "{CLI} convert {D}/demo/demo.ipc -o {D}/out.bin",
         1,
         {"7.wav: could not be read. " + notRegular},
         {},
         [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "out.bin")); }},
        {"project file (convert)",
         [](const fs::path& d) { MakeFifo(d / "p.ipc"); },
         "{CLI} convert {D}/p.ipc -o {D}/out.bin",
         1,
         {"{D}/p.ipc: not a regular file"}},
        {"inspect",
         [](const fs::path& d) { MakeFifo(d / "f.bin"); },
         "{CLI} inspect {D}/f.bin",
         1,
         {"{D}/f.bin: could not be read. " + notRegular}},
        {"extract",
         [](const fs::path& d) { MakeFifo(d / "f.bin"); },
         "{CLI} extract {D}/f.bin -o {D}/out",
         1,
         {"{D}/f.bin: could not be read. " + notRegular},
         {},
         [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "out")); }},
        {"burn",
         [](const fs::path& d) { MakeFifo(d / "f.bin"); },
         "{CLI} burn {D}/f.bin",
         1,
         {"{D}/f.bin: could not be read. " + notRegular}},
        {"prepare",
         [](const fs::path& d) { MakeFifo(d / "a.flac"); },
         "{CLI} prepare {D}/a.flac -o {D}/out",
         1,
         {"{D}/a.flac: could not be read. " + notRegular, "Nothing was written."}},
    };
    for (const HostileCase& c : cases) RunCase(c);
}

TEST(HostileFiles, AnOutputThatIsAnInputIsRefused) {
    // Looks at a prompt of either language and at the project file, whichever of them the case
    // aimed at, so damage to a neighbour shows too.
    const auto unchanged = [](const fs::path& d) {
        EXPECT_EQ(ReadFile(d / "demo" / "English" / "1.wav"), DemoPrompt("English", 1));
        EXPECT_EQ(ReadFile(d / "demo" / "Chinese" / "16.wav"), DemoPrompt("Chinese", 16));
        EXPECT_EQ(ReadFile(d / "demo" / "demo.ipc"),
                  ReadFile(SourceDir() / "examples" / "demo" / "demo.ipc"));
    };
    const std::string isInput = ": is one of the files this command reads.";
    const HostileCase cases[] = {
        {"a prompt of a folder",
         CopyDemo,
         "{CLI} convert --language English={D}/demo/English -o {D}/demo/English/1.wav",
         1,
         {"{D}/demo/English/1.wav" + isInput},
         {},
         unchanged},
        {"the project file",
         CopyDemo,
         "{CLI} convert {D}/demo/demo.ipc -o {D}/demo/demo.ipc",
         1,
         {"{D}/demo/demo.ipc" + isInput},
         {},
         unchanged},
        {"a prompt of the project through a symbolic link",
         [](const fs::path& d) {
             CopyDemo(d);
             fs::create_symlink(d / "demo" / "English" / "1.wav", d / "link.bin");
         },
         "{CLI} convert {D}/demo/demo.ipc -o {D}/link.bin",
         1,
         {"{D}/link.bin" + isInput},
         {},
         unchanged},
        {"a prompt through a hard link",
         [](const fs::path& d) {
             // A hard link has no target to resolve: hard.bin and 16.wav are two equal names of
             // one file. Comparing paths cannot find that out, only the identity of the file, such
             // as its device and inode number.
             CopyDemo(d);
             fs::create_hard_link(d / "demo" / "Chinese" / "16.wav", d / "hard.bin");
         },
         "{CLI} convert {D}/demo/demo.ipc -o {D}/hard.bin",
         1,
         {"{D}/hard.bin" + isInput},
         {},
         unchanged},
        {"the image extract reads",
         [](const fs::path& d) {
             CopyDemo(d);
             // The image also stands under the name of a prompt that extract is to write. The
             // command has --force so that the refusal over differing prompts cannot answer first.
             fs::create_directories(d / "out" / "Resource" / "English");
             fs::create_hard_link(d / "demo.bin", d / "out" / "Resource" / "English" / "2.wav");
         },
         "{CLI} extract {D}/demo.bin -o {D}/out --force",
         1,
         {"{D}/out/Resource/English/2.wav" + isInput},
         {},
         [](const fs::path& d) {
             // The image must still begin as a package does, and the absence of 1.wav, the prompt
             // before 2.wav, shows that the refusal did not come half-way through the writing.
             EXPECT_EQ(ReadFile(d / "demo.bin").substr(0, 4), "++++");
             EXPECT_FALSE(fs::exists(d / "out" / "Resource" / "English" / "1.wav"));
         }},
        {"-o naming a folder (convert)",
         CopyDemo,
         "{CLI} convert {D}/demo/demo.ipc -o {D}/demo",
         1,
         {"{D}/demo: is a folder."},
         {},
         unchanged},
        {"-o naming a folder (read)", nullptr, "{CLI} read -o {D}", 1, {"{D}: is a folder."}},
    };
    for (const HostileCase& c : cases) RunCase(c);
}

TEST(HostileFiles, ExtractNeverWritesThroughALinkOrOverTheUsersPrompts) {
    // Needs the folder and the file that withLink makes, since is_empty throws for a path that
    // does not exist. It also makes sure that no project file is left behind by the refused
    // extract.
    const auto elsewhereUntouched = [](const fs::path& d) {
        EXPECT_TRUE(fs::is_empty(d / "elsewhere"));
        EXPECT_EQ(ReadFile(d / "victim.wav"), "precious");
        EXPECT_FALSE(fs::exists(d / "out" / "demo.ipc"));
    };
    // Returns a setUp that plants one link below {D}/out, leading to the empty folder or to the
    // file. The inner lambda copies its values because it runs after withLink has returned.
    const auto withLink = [](fs::path link, bool toFolder) {
        return [link, toFolder](const fs::path& d) {
            CopyDemo(d);
            fs::create_directories(d / "elsewhere");
            WriteFile(d / "victim.wav", "precious");
            fs::create_directories((d / "out" / link).parent_path());
            fs::create_symlink(toFolder ? d / "elsewhere" : d / "victim.wav", d / "out" / link);
        };
    };
    const auto withPrompt = [](const std::string& bytes) {
        return [bytes](const fs::path& d) {
            CopyDemo(d);
            fs::create_directories(d / "out" / "Resource" / "English");
            WriteFile(d / "out" / "Resource" / "English" / "3.wav", bytes);
        };
    };
    const std::string link = ": is a symbolic link inside the output folder.";
    const HostileCase cases[] = {
        {"language folder is a link",
         withLink(fs::path("Resource") / "English", true),
         "{CLI} extract {D}/demo.bin -o {D}/out",
         1,
         {"{D}/out/Resource/English" + link},
         {},
         elsewhereUntouched},
        {"Resource is a link",
         withLink("Resource", true),
         "{CLI} extract {D}/demo.bin -o {D}/out --force",
         1,
         {"{D}/out/Resource" + link},
         {},
         elsewhereUntouched},
        {"a prompt file is a link",
         withLink(fs::path("Resource") / "Chinese" / "9.wav", false),
         "{CLI} extract {D}/demo.bin -o {D}/out --force",
         1,
         {"{D}/out/Resource/Chinese/9.wav" + link},
         {},
         elsewhereUntouched},
        {"a differing prompt is in the way",
         withPrompt("mine"),
         "{CLI} extract {D}/demo.bin -o {D}/out",
         1,
         {"{D}/out: already holds prompt files that differ", "  {D}/out/Resource/English/3.wav\n",
          "Nothing was written.\nGive --force to replace them."},
         {"1.wav"},
         [](const fs::path& d) {
             // All or nothing: one differing prompt keeps the missing ones, the other language and
             // the project file from being written too. The message lists only what differs, so
             // 1.wav, which is merely missing, must not appear in it.
             EXPECT_EQ(ReadFile(d / "out" / "Resource" / "English" / "3.wav"), "mine");
             EXPECT_FALSE(fs::exists(d / "out" / "Resource" / "English" / "1.wav"));
             EXPECT_FALSE(fs::exists(d / "out" / "Resource" / "Chinese"));
             EXPECT_FALSE(fs::exists(d / "out" / "demo.ipc"));
         }},
        {"--force replaces it",
         withPrompt("mine"),
         "{CLI} extract {D}/demo.bin -o {D}/out --force",
         0,
         {"Extracted 2 languages"},
         {},
         [](const fs::path& d) {
             EXPECT_EQ(ReadFile(d / "out" / "Resource" / "English" / "3.wav"),
                       DemoPrompt("English", 3));
         }},
        {"an identical prompt is not in the way",
         withPrompt(DemoPrompt("English", 3)),
         "{CLI} extract {D}/demo.bin -o {D}/out",
         0,
         {"Extracted 2 languages"}},
    };
    for (const HostileCase& c : cases) RunCase(c);
}

TEST(HostileFiles, AFailurePartWayLeavesNothingAndSaysSo) {
    // Prompt 4 is larger than the file-size limit (40 KiB), as a disk that
    // fills up after three files would stop it.
    const auto inputs = [](const fs::path& d) {
        // Prompt 4 has 60000 bytes of samples, two for each, and the others have 1000, so the
        // limit stops the fourth file only. What was written before it, and the output folder
        // itself, must be gone afterwards.
        for (int p = 1; p <= 16; ++p) {
            const std::size_t samples = p == 4 ? 30000 : 500;
            WriteFile(d / (std::to_string(p) + ".wav"),
                      CanonicalWav(std::string(2 * samples, 'a')));
        }
    };
    std::string files;
    for (int p = 1; p <= 16; ++p) files += " {D}/" + std::to_string(p) + ".wav";
    // Going over the limit raises SIGXFSZ, which by default kills the program. The empty trap
    // ignores it, and that survives exec, so the write fails with an error the program can report.
    // exec also puts the program in the shell's place, directly under timeout. The limit of 5 for
    // extract is low enough for the demo's files to exceed it.
    const HostileCase cases[] = {
        {"prepare",
         inputs,
         "sh -c \"trap '' XFSZ; ulimit -f 40; exec {CLI} prepare" + files + " -o {D}/out\"",
         1,
         {"{D}/out/4.wav: could not be written.", "Nothing was written."},
         {},
         [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "out")); }},
        {"extract",
         CopyDemo,
         "sh -c \"trap '' XFSZ; ulimit -f 5; exec {CLI} extract {D}/demo.bin -o {D}/out\"",
         1,
         {"could not be written.", "Nothing was written."},
         {},
         [](const fs::path& d) { EXPECT_FALSE(fs::exists(d / "out")); }},
    };
    for (const HostileCase& c : cases) RunCase(c);
}

TEST(HostileFiles, ControlCharactersFromFilesArePrintedEscaped) {
    // A window title sequence ended by BEL, a clear screen, and U+009B, the one-character form of
    // ESC [, as its UTF-8 bytes C2 9B. The literal is split before 31m because a hex escape takes
    // in all hex digits that follow, so \x9b31 would be read as one number, too large for a char.
    const std::string evil =
        "\x1b]0;owned\x07\x1b[2J\xc2\x9b"
        "31m";
    // Plain output is escaped byte by byte, so U+009B shows as two escapes, while printable
    // characters stay as they are.
    const std::string shown = "\\x1b]0;owned\\x07\\x1b[2J\\xc2\\x9b31m";
    const HostileCase cases[] = {
        {"inspect of a project",
         [evil](const fs::path& d) {
             ConfigFile file{{}, "V\x1b[2J", "T1"};
             const int slot = file.project.AppendLanguage("English" + evil);
             file.project.m_langSlots[slot].arrWavPath[0] = "/x/" + evil + ".wav";
             WriteBytes(d / "p.ipc", WriteConfigFile(file));
         },
         "{CLI} inspect {D}/p.ipc",
         0,
         {"Structure version: V\\x1b[2J", "1. English" + shown, "prompt 1: /x/" + shown + ".wav"},
         {"\x1b", "\x07", "\xc2\x9b"}},
        {"inspect of a package",
         [](const fs::path& d) {
             std::vector<std::uint8_t> p = OneLanguagePackage(160);
             // Seven bytes are copied over the start of the field in place, so no offset in the
             // package moves. The line feed has to appear as \x0a; printed raw, it would let a
             // file add lines of its own to the report.
             const std::string version = "T\x1b[31m\n";
             std::copy(version.begin(), version.end(), p.begin() + package::kPackVersionAt);
             WriteBytes(d / "p.bin", p);
         },
         "{CLI} inspect {D}/p.bin",
         0,
         {"Package version: T\\x1b[31m\\x0a"},
         {"\x1b"}},
        {"an error naming a prompt",
         [evil](const fs::path& d) { fs::create_directory(d / ("en" + evil)); },
         "{CLI} convert --language 'English={D}/en" + evil + "' -o {D}/out.bin",
         1,
         {"{D}/en" + shown + "/1.wav: file not found."},
         {"\x1b"}},
        {"inspect --json keeps JSON escapes",
         [evil](const fs::path& d) {
             ConfigFile file{{}, "V1", "T1"};
             file.project.AppendLanguage("English" + evil + "\xff");
             WriteBytes(d / "p.ipc", WriteConfigFile(file));
         },
         "{CLI} inspect --json {D}/p.ipc",
         0,
         {"\"name\":\"English\\u001b]0;owned\\u0007\\u001b[2J\\u009b31m\uFFFD\""},
         {"\x1b"}},
    };
    for (const HostileCase& c : cases) RunCase(c);
}

TEST(HostileFiles, MoreThanTenLanguagesAreCutWithAWarning) {
    const std::string cut = ": holds more than 10 languages; only the first 10 were taken.";
    const auto project = [](const fs::path& d) {
        WriteBytes(d / "p.ipc", ElevenLanguageProject());
    };
    const auto image = [](const fs::path& d) { WriteBytes(d / "p.bin", ElevenLanguagePackage()); };
    // Too many languages are no error for inspect and extract, which end with 0 and work on the
    // ten that were kept. The convert of the project ends with 1 but must have printed the warning
    // all the same.
    const HostileCase cases[] = {
        {"inspect of a project",
         project,
         "{CLI} inspect {D}/p.ipc",
         0,
         {"{D}/p.ipc" + cut, "Languages: 10\n"}},
        {"convert of a project",
         project,
         "{CLI} convert {D}/p.ipc -o {D}/out.bin",
         1,
         {"{D}/p.ipc" + cut}},
        {"inspect of a package",
         image,
         "{CLI} inspect {D}/p.bin",
         0,
         {"{D}/p.bin" + cut, "Languages: 10\n"}},
        {"extract of a package",
         image,
         "{CLI} extract {D}/p.bin -o {D}/out",
         0,
         {"{D}/p.bin" + cut, "Extracted 10 languages"}},
    };
    for (const HostileCase& c : cases) RunCase(c);
}

// What stands where the program looks for Settings.ini and its language
// files: a copy of parlo-cli in a folder of its own, so nothing else sees it.
TEST(HostileFiles, SettingsAndLanguageFilesThatAreNoFilesCountAsMissing) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> make;
    } cases[] = {
        {"FIFO", [](const fs::path& f) { MakeFifo(f); }},
        {"folder", [](const fs::path& f) { fs::create_directory(f); }},
        {"100 MB of comments",
         [](const fs::path& f) {
             // Only this line is written; resize_file then extends the file with zero bytes to
             // 104857600, so the case gets its size without writing that much.
             WriteFile(f, "; padding\n");
             fs::resize_file(f, 100u * 1024 * 1024);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        fs::copy_file(BinDir() / "parlo-cli", dir / "parlo-cli");
        fs::copy_file(BinDir() / "Chinese.lng", dir / "Chinese.lng");
        c.make(dir / "Settings.ini");
        c.make(dir / "VRL_S.lng");
        // RunCase is not used here, so the time limit is put in front by hand. A hang gives 124,
        // which fails the status checks below.
        const std::string cli = "timeout 20 " + (dir / "parlo-cli").string();
        const CommandResult version = RunCommand(cli + " --version");
        EXPECT_EQ(version.status, 0) << version.output;
        // Even with Settings.ini unusable the program settles on VRL_S.lng and names it. The
        // status of 1 comes from that file, not from the settings, and giving the same file with
        // --file must lead to the same verdict.
        const CommandResult lang = RunCommand(cli + " lang");
        EXPECT_EQ(lang.status, 1) << lang.output;  // the file in use is unusable
        EXPECT_TRUE(Contains(lang.output, "Language file: " + (dir / "VRL_S.lng").string()))
            << lang.output;
        const CommandResult check =
            RunCommand(cli + " lang --file " + (dir / "VRL_S.lng").string());
        EXPECT_EQ(check.status, 1) << check.output;
        EXPECT_TRUE(Contains(check.output, (dir / "VRL_S.lng").string())) << check.output;
        // Chinese.lng is a regular file but no voice package, so extract must fail on it. The
        // status of 1 shows that an error is still reported in the normal way when the language
        // file in use cannot be read.
        const CommandResult extract =
            RunCommand(cli + " extract " + (dir / "Chinese.lng").string());
        EXPECT_EQ(extract.status, 1) << extract.output;
    }
}

}  // namespace
}  // namespace parlo
