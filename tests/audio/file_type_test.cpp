// SPDX-License-Identifier: GPL-3.0-or-later
// What a file is, decided once for inspect, write and the window's drops, and
// where dropped files go.

#include "audio/file_type.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "audio/voice_package.h"
#include "project/config_file.h"
#include "support/package_fixture.h"
#include "support/test_support.h"
#include "support/wav_fixture.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A project file of one language, as Export writes it.
std::string ProjectBytes() {
    ConfigFile file{{}, kDataStructureVersion, kDefaultPackVersion};
    file.project.AppendLanguage("English");
    return AsText(WriteConfigFile(file));
}

// A flash image as Read saves it: the package, then erased flash.
std::string FlashImage(std::string package) {
    package.resize(package::kFlashImageSize, '\xFF');
    return package;
}

// The bytes decide, whatever the name; a name decides only where the bytes
// say nothing (so that the reader of that kind says what is wrong).
TEST(FileType, TheBytesDecideAndTheNameOnlyWhereTheyDoNot) {
    test::TempDir dir;
    const std::string package = AsText(test::OneLanguagePackage(64));
    const struct {
        const char* name;
        std::string bytes;
        FileType type;
    } cases[] = {
        {"pack.bin", package, FileType::kVoicePackage},
        {"pack.ipc", package, FileType::kVoicePackage},
        {"image.bin", FlashImage(package), FileType::kFlashImage},
        {"erased.bin", std::string(package::kFlashImageSize, '\xFF'), FileType::kBlankFlashImage},
        {"erased.wav", std::string(package::kFlashImageSize, '\0'), FileType::kBlankFlashImage},
        {"demo.ipc", ProjectBytes(), FileType::kProjectFile},
        {"demo.bin", ProjectBytes(), FileType::kProjectFile},
        {"demo", ProjectBytes(), FileType::kProjectFile},
        {"empty project", AsText(WriteConfigFile({})), FileType::kProjectFile},
        {"3.wav", test::CanonicalWav(test::Ramp(40)), FileType::kPromptFile},
        {"3.IPC", test::CanonicalWav(test::Ramp(40)), FileType::kPromptFile},
        // Bytes that say nothing: the name says what to try.
        {"broken.ipc", "not a project", FileType::kProjectFile},
        {"broken.BIN", "not a package", FileType::kVoicePackage},
        {"broken.wav", "RIFF", FileType::kPromptFile},
        {"notes.txt", "just text", FileType::kUnknown},
        {"empty", "", FileType::kUnknown},
        // A project header whose size field is one off is no project file.
        {"off", ProjectBytes() + "x", FileType::kUnknown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / c.name;
        test::WriteFile(file, c.bytes);
        EXPECT_EQ(IdentifyFile(file), c.type);
        const std::vector<std::uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        EXPECT_EQ(IdentifyFile(file, bytes, bytes.size()), c.type);
    }
}

// What is no regular file is never read (a FIFO would block); a folder is a
// folder whatever its name; a file that cannot be read goes by its name.
TEST(FileType, FoldersFifosAndUnreadableFiles) {
    test::TempDir dir;
    fs::create_directory(dir / "prompts.ipc");
    EXPECT_EQ(IdentifyFile(dir / "prompts.ipc"), FileType::kFolder);
    ASSERT_EQ(::mkfifo((dir / "pipe.ipc").c_str(), 0644), 0);
    EXPECT_EQ(IdentifyFile(dir / "pipe.ipc"), FileType::kProjectFile);
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    EXPECT_EQ(IdentifyFile(dir / "pipe"), FileType::kUnknown);
    EXPECT_EQ(IdentifyFile(dir / "gone.wav"), FileType::kPromptFile);
    EXPECT_EQ(IdentifyFile(dir / "gone"), FileType::kUnknown);
}

// One project file opens, one folder is added, everything else goes to
// prompts: the one file onto its row, several by their names and then row
// by row from the one dropped on.
TEST(FileType, DroppedFilesFindTheirPrompts) {
    test::TempDir dir;
    test::WriteFile(dir / "demo.ipc", ProjectBytes());
    test::WriteFile(dir / "renamed", ProjectBytes());
    fs::create_directory(dir / "English");
    using Action = DropPlan::Action;
    const fs::path a = dir / "a.wav";
    const fs::path b = dir / "b.wav";
    const fs::path seven = dir / "7.wav";
    const fs::path sixteen = dir / "16.WAV";
    const struct {
        const char* what;
        std::vector<fs::path> paths;
        int row;
        DropPlan plan;
    } cases[] = {
        {"nothing", {}, 3, {}},
        {"a project file", {dir / "demo.ipc"}, 3, {Action::kOpenProject, dir / "demo.ipc", {}}},
        {"a project file by its bytes",
         {dir / "renamed"},
         -1,
         {Action::kOpenProject, dir / "renamed", {}}},
        {"a folder", {dir / "English"}, 5, {Action::kAddFolder, dir / "English", {}}},
        {"one file onto a row", {seven}, 3, {Action::kAssignPrompts, {}, {{seven, 3}}}},
        {"one N.wav onto the window", {seven}, -1, {Action::kAssignPrompts, {}, {{seven, 7}}}},
        {"one other file onto the window", {a}, -1, {Action::kAssignPrompts, {}, {{a, 0}}}},
        {"several onto a row",
         {a, seven, b, sixteen},
         15,
         {Action::kAssignPrompts, {}, {{a, 15}, {seven, 7}, {b, 16}, {sixteen, 16}}}},
        {"more than the rows left", {a, b}, 16, {Action::kAssignPrompts, {}, {{a, 16}, {b, 0}}}},
        {"several onto the window",
         {a, seven},
         0,
         {Action::kAssignPrompts, {}, {{a, 0}, {seven, 7}}}},
        {"a project file among others",
         {dir / "demo.ipc", seven},
         2,
         {Action::kAssignPrompts, {}, {{dir / "demo.ipc", 2}, {seven, 7}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlanDrop(c.paths, c.row), c.plan);
    }
}

}  // namespace
}  // namespace parlo
