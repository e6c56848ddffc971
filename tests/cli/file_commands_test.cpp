// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/test_support.h"
#include "support/wav_fixture.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;
using namespace parlo::test;

// The argument can be more than a language folder: "demo.ipc" gives the project file, and an empty
// string gives the demo folder itself, which the last test copies whole.
std::string Demo(const char* language) {
    return (SourceDir() / "examples" / "demo" / language).string();
}
// The packages made from these options are compared byte for byte with the one made from demo.ipc,
// so the order of the languages here matters too.
std::string DemoLanguages() {
    return "--language English=" + Demo("English") + " --language Chinese=" + Demo("Chinese");
}
using test::Contains;

// Goes round in a circle: folders and project file give the same package, extract turns it back
// into prompts and a project, and converting that project gives the package again. Later steps
// read what earlier ones wrote, so the ASSERT lines stop the test at the first command that fails.
TEST(FileCommands, DemoConvertsExtractsAndConvertsBackToTheSameBytes) {
    TempDir dir;
    auto fromFolders = RunCli("convert " + DemoLanguages() + " -o " + (dir / "a.bin").string());
    ASSERT_EQ(fromFolders.status, 0) << fromFolders.output;
    auto fromProject = RunCli("convert " + Demo("demo.ipc") + " -o " + (dir / "b.bin").string());
    ASSERT_EQ(fromProject.status, 0) << fromProject.output;
    const std::string package = ReadFile(dir / "a.bin");
    EXPECT_EQ(ReadFile(dir / "b.bin"), package);

    // The convert from folders was given no --pack-version, so T1.00.01 is what the command fills
    // in by itself. 2052 is 0x0804, the Windows language identifier for Chinese (PRC).
    auto json = RunCli("inspect --json " + (dir / "a.bin").string());
    ASSERT_EQ(json.status, 0) << json.output;
    EXPECT_TRUE(Contains(json.output, "\"kind\":\"voice package\""));
    EXPECT_TRUE(Contains(json.output, "{\"name\":\"Chinese\",\"id\":2052,\"nativeName\":\"汉语\""));
    EXPECT_TRUE(Contains(json.output, "\"packVersion\":\"T1.00.01\""));

    // A flash image: the package followed by erased flash.
    WriteFile(dir / "flash.bin", package + std::string(921600 - package.size(), '\xFF'));
    // flash.bin has 921600 bytes whatever the size of the package, the rest being 0xFF, so extract
    // cannot take the end of the file for the end of the package.
    auto extract =
        RunCli("extract " + (dir / "flash.bin").string() + " -o " + (dir / "out").string());
    ASSERT_EQ(extract.status, 0) << extract.output;
    // Whole files are compared, header included, so the demo prompts have to be stored in exactly
    // the form extract writes.
    for (const char* language : {"English", "Chinese"}) {
        for (int p = 1; p <= 16; ++p) {
            const std::string name = std::to_string(p) + ".wav";
            EXPECT_EQ(ReadFile(dir / "out" / "Resource" / language / name),
                      ReadFile(fs::path(Demo(language)) / name))
                << language << " " << p;
        }
    }
    auto project = RunCli("inspect " + (dir / "out" / "flash.ipc").string());
    EXPECT_TRUE(Contains(project.output, "project file")) << project.output;
    auto again = RunCli("convert " + (dir / "out" / "flash.ipc").string() +
                        " --pack-version T2 -o " + (dir / "c.bin").string());
    ASSERT_EQ(again.status, 0) << again.output;
    // Only the version may differ from the first package. The eight bytes at offset 44 held
    // T1.00.01, which fills them to the last one; T2 takes two and zero bytes the other six, so
    // the length stays the same and nothing behind them moves.
    std::string expected = package;
    expected.replace(44, 8, std::string("T2") + std::string(6, '\0'));
    EXPECT_EQ(ReadFile(dir / "c.bin"), expected);
}

// extract writes <image>.ipc beside the prompts, but a file of that name
// holding another project is the user's: no extract replaces it, not even
// with --force (which is about prompt files). The extracted project gets the
// next free name, and the output says which file holds it and why.
TEST(FileCommands, ExtractNeverReplacesAProjectFileHoldingAnotherProject) {
    TempDir dir;
    ASSERT_EQ(RunCli("convert " + DemoLanguages() + " -o " + (dir / "demo.bin").string()).status,
              0);
    const std::string mine = ReadFile(SourceDir() / "examples" / "demo" / "demo.ipc");
    // extract gets no -o in this test, so its output lands beside demo.bin, in the folder where
    // this file already has the usual name.
    WriteFile(dir / "demo.ipc", mine);
    const std::string kept = (dir / "demo.ipc").string() + " holds another project";
    // Both rounds must name demo-2.ipc. In the second one that file exists already, but it holds
    // the very project being extracted, so it is used again instead of a third name.
    for (const char* force : {"", " --force"}) {
        SCOPED_TRACE(force);
        auto run = RunCli("extract " + (dir / "demo.bin").string() + force);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(Contains(run.output, "Project file: " + (dir / "demo-2.ipc").string() + "\n"))
            << run.output;
        EXPECT_TRUE(Contains(run.output, kept)) << run.output;
        EXPECT_EQ(ReadFile(dir / "demo.ipc"), mine);
        auto inspect = RunCli("inspect " + (dir / "demo-2.ipc").string());
        EXPECT_TRUE(Contains(inspect.output, (dir / "Resource" / "English" / "1.wav").string()))
            << inspect.output;
    }
    // Without the user's file in the way the usual name is taken.
    fs::remove(dir / "demo.ipc");
    auto run = RunCli("extract " + (dir / "demo.bin").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "Project file: " + (dir / "demo.ipc").string() + "\n"));
    EXPECT_FALSE(Contains(run.output, "holds another project")) << run.output;
    EXPECT_EQ(ReadFile(dir / "demo.ipc"), ReadFile(dir / "demo-2.ipc"));
}

TEST(FileCommands, FailuresNameTheFileAndLeaveNoOutput) {
    TempDir dir;
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "loud");
    fs::create_directories(dir / "big");
    // Only prompt 9 of loud has the wrong rate, so the message must single it out among good ones.
    // In big, 16 times 33000 bytes make 528000, just over the 524288 of 512 KB; 15 such prompts
    // would stay below it with 495000.
    for (int p = 1; p <= 16; ++p) {
        const std::string name = std::to_string(p) + ".wav";
        WriteFile(dir / "loud" / name, CanonicalWav("ab", 1, p == 9 ? 44100 : 8000));
        WriteFile(dir / "big" / name, CanonicalWav(std::string(33000, 'x')));
    }
    WriteFile(dir / "junk.bin", std::string(500, 'j'));
    // An older output stands where the converts below would write. A failed convert must leave it
    // as it was, which is read back after the loop.
    WriteFile(dir / "out.bin", "old");
    const std::string out = " -o " + (dir / "out.bin").string();
    struct Case {
        std::string args;
        std::string message;
    } cases[] = {
        {"convert --language English=" + (dir / "empty").string() + out,
         (dir / "empty" / "1.wav").string() + ": file not found."},
        {"convert --language English=" + (dir / "loud").string() + out,
         (dir / "loud" / "9.wav").string() +
             ": is 44100 Hz, 16-bit, mono; a prompt file must be 8000 Hz, 16-bit"},
        {"convert --language Klingon=" + Demo("English") + out,
         "Klingon: not a language of the language file"},
        {"convert --language English=" + Demo("English") +
             " --language English=" + Demo("English") + out,
         "English: this language is given more than once."},
        {"convert --language English=" + (dir / "big").string() + out, "larger than 512 KB"},
        {"convert " + (dir / "none.ipc").string() + out,
         "The data could not be read. (" + (dir / "none.ipc").string() + ": No such file"},
        {"extract " + (dir / "junk.bin").string(),
         (dir / "junk.bin").string() + ": holds no voice package."},
        {"inspect " + (dir / "junk.bin").string(),
         (dir / "junk.bin").string() + ": not a voice package"},
    };
    // Status 1 stands for trouble with the files or what they hold; a command line that lacks
    // something gives 2, as the two converts after the loop show.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        auto run = RunCli(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.output, c.message)) << run.output;
    }
    EXPECT_EQ(ReadFile(dir / "out.bin"), "old");
    EXPECT_FALSE(fs::exists(dir / "Resource"));
    EXPECT_EQ(RunCli("convert " + DemoLanguages()).status, 2);
    EXPECT_EQ(RunCli("convert -o x.bin").status, 2);
    // The folder "no" does not exist and convert does not create it, so a complete command line
    // still ends with 1.
    auto unwritable =
        RunCli("convert " + DemoLanguages() + " -o " + (dir / "no" / "x.bin").string());
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_TRUE(
        Contains(unwritable.output, (dir / "no" / "x.bin").string() + ": could not be written."));
}

// A project file names its languages in the words of the language file it
// was saved under; under any other they still convert, and a name that is
// no language never reaches a package.
TEST(FileCommands, ProjectLanguagesResolveWhateverTheInterfaceLanguage) {
    TempDir dir;
    // The program takes Settings.ini from its own folder, so a private copy with the language
    // files can be switched to Chinese without changing the settings in build/bin.
    for (const auto& entry : fs::directory_iterator(BinDir())) {
        const std::string name = entry.path().filename().string();
        if (name == "parlo-cli" || entry.path().extension() == ".lng")
            fs::copy_file(entry.path(), dir / name);
    }
    WriteFile(dir / "Settings.ini", "[Setting]\nLanguage=1\n");
    const std::string cli = (dir / "parlo-cli").string();
    auto converted =
        RunCommand(cli + " convert " + Demo("demo.ipc") + " -o " + (dir / "zh.bin").string());
    ASSERT_EQ(converted.status, 0) << converted.output;
    auto english = RunCli("convert " + Demo("demo.ipc") + " -o " + (dir / "en.bin").string());
    ASSERT_EQ(english.status, 0) << english.output;
    EXPECT_EQ(ReadFile(dir / "zh.bin"), ReadFile(dir / "en.bin"));

    // The demo with its English language renamed to a name that is none.
    fs::copy(fs::path(Demo("")), dir / "demo", fs::copy_options::recursive);
    std::string project = ReadFile(dir / "demo" / "demo.ipc");
    // The project file holds the name as UTF-16, and the casts give the bytes in the machine's own
    // order, which has to be the file's. Both words have seven letters, 14 bytes, so the swap
    // moves nothing else. Only the first match is replaced, and there must be one: given npos,
    // replace throws.
    const std::u16string from = u"English", to = u"Klingon";
    const std::string fromBytes(reinterpret_cast<const char*>(from.data()), 2 * from.size());
    const std::string toBytes(reinterpret_cast<const char*>(to.data()), 2 * to.size());
    project.replace(project.find(fromBytes), fromBytes.size(), toBytes);
    WriteFile(dir / "demo" / "klingon.ipc", project);
    auto refused = RunCommand(cli + " convert " + (dir / "demo" / "klingon.ipc").string() + " -o " +
                              (dir / "k.bin").string());
    // The refusal comes in Chinese ("not a language Parlo knows"), which also shows that
    // Language=1 took effect in the copy.
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Contains(refused.output, "Klingon：不是 Parlo 认识的语言")) << refused.output;
    EXPECT_FALSE(fs::exists(dir / "k.bin"));
}

}  // namespace
}  // namespace parlo
