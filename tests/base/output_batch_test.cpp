// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/output_batch.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "support/test_support.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

using test::BytesOf;

// Every entry below `dir`, as paths relative to it, sorted.
std::vector<std::string> Tree(const fs::path& dir) {
    std::vector<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        names.push_back(fs::relative(e.path(), dir).string());
    std::sort(names.begin(), names.end());
    return names;
}

// Resource/English/1.wav .. 3.wav holding "one", "two", "three".
OutputBatch PromptBatch(const fs::path& root) {
    OutputBatch batch(root);
    batch.AddFolder("Resource");
    const char* texts[] = {"one", "two", "three"};
    for (int p = 0; p < 3; ++p)
        batch.Add(fs::path("Resource") / "English" / (std::to_string(p + 1) + ".wav"),
                  BytesOf(texts[p]));
    return batch;
}

TEST(OutputBatch, WritesTheTreeAndLeavesIdenticalFilesAlone) {
    TempDir dir;
    OutputBatch batch = PromptBatch(dir / "out" / "new");
    OutputBatch::Result first = batch.Commit(false);
    ASSERT_TRUE(first.ok()) << first.reason;
    EXPECT_EQ(first.written, 3);
    EXPECT_EQ(ReadFile(dir / "out" / "new" / "Resource" / "English" / "3.wav"), "three");
    EXPECT_EQ(Tree(dir / "out"),
              (std::vector<std::string>{"new", "new/Resource", "new/Resource/English",
                                        "new/Resource/English/1.wav", "new/Resource/English/2.wav",
                                        "new/Resource/English/3.wav"}));

    // The same again: nothing is in the way and nothing is rewritten.
    EXPECT_TRUE(batch.Survey().ok());
    OutputBatch::Result again = batch.Commit(false);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.written, 0);
}

// A missing root named with trailing separators, as folder dialogs and
// users give it, is made once.
TEST(OutputBatch, ARootWithATrailingSeparatorIsMade) {
    TempDir dir;
    for (const char* root : {"a/", "b//", "c/d/"}) {
        SCOPED_TRACE(root);
        OutputBatch batch = PromptBatch((dir / root).string());
        const OutputBatch::Result result = batch.Commit(false);
        ASSERT_TRUE(result.ok()) << result.reason;
        EXPECT_EQ(ReadFile(dir / root / "Resource" / "English" / "1.wav"), "one");
    }
}

TEST(OutputBatch, DifferingFilesAreReplacedOnlyWhenAllowed) {
    TempDir dir;
    const fs::path english = dir / "Resource" / "English";
    fs::create_directories(english);
    WriteFile(english / "2.wav", "mine");
    WriteFile(english / "3.wav", "three");  // identical: not in the way
    OutputBatch batch = PromptBatch(dir.path());

    OutputBatch::Result survey = batch.Survey();
    EXPECT_EQ(survey.failure, OutputBatch::Failure::kInTheWay);
    EXPECT_EQ(survey.inTheWay, std::vector<fs::path>{english / "2.wav"});

    OutputBatch::Result refused = batch.Commit(false);
    EXPECT_EQ(refused.failure, OutputBatch::Failure::kInTheWay);
    EXPECT_EQ(refused.inTheWay, std::vector<fs::path>{english / "2.wav"});
    EXPECT_TRUE(refused.leftBehind.empty());
    EXPECT_EQ(ReadFile(english / "2.wav"), "mine");
    EXPECT_FALSE(fs::exists(english / "1.wav"));

    OutputBatch::Result replaced = batch.Commit(true);
    ASSERT_TRUE(replaced.ok()) << replaced.reason;
    EXPECT_EQ(replaced.written, 2);
    EXPECT_EQ(ReadFile(english / "2.wav"), "two");
}

// A symbolic link anywhere below the root stops the batch before anything
// is written, and nothing lands where it points.
TEST(OutputBatch, LinksInsideTheTreeAreNeverFollowed) {
    struct Case {
        const char* name;
        fs::path link;        // below the root
        bool pointsAtFolder;  // else at a file
    } cases[] = {
        {"resource folder", "Resource", true},
        {"language folder", fs::path("Resource") / "English", true},
        {"prompt file", fs::path("Resource") / "English" / "2.wav", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path root = dir / "out";
        const fs::path elsewhere = dir / "elsewhere";
        fs::create_directories(elsewhere);
        WriteFile(elsewhere / "victim", "precious");
        fs::create_directories((root / c.link).parent_path());
        fs::create_symlink(c.pointsAtFolder ? elsewhere : elsewhere / "victim", root / c.link);

        OutputBatch batch = PromptBatch(root);
        for (bool replace : {false, true}) {
            OutputBatch::Result result = replace ? batch.Commit(true) : batch.Survey();
            EXPECT_EQ(result.failure, OutputBatch::Failure::kLink);
            EXPECT_EQ(result.path, root / c.link);
        }
        EXPECT_EQ(Tree(elsewhere), std::vector<std::string>{"victim"});
        EXPECT_EQ(ReadFile(elsewhere / "victim"), "precious");
        EXPECT_FALSE(fs::exists(root / "Resource" / "English" / "1.wav"));
    }
}

TEST(OutputBatch, AProtectedInputIsNeverWritten) {
    TempDir dir;
    const fs::path english = dir / "Resource" / "English";
    fs::create_directories(english);
    WriteFile(dir / "image.bin", "image");
    fs::create_hard_link(dir / "image.bin", english / "1.wav");
    OutputBatch batch = PromptBatch(dir.path());
    batch.Protect(dir / "image.bin");
    for (bool replace : {false, true}) {
        OutputBatch::Result result = batch.Commit(replace);
        EXPECT_EQ(result.failure, OutputBatch::Failure::kOutputIsInput);
        EXPECT_EQ(result.path, english / "1.wav");
    }
    EXPECT_EQ(ReadFile(dir / "image.bin"), "image");
    EXPECT_FALSE(fs::exists(english / "2.wav"));
}

// A failure after some files were named takes them back, with the folders
// the batch made; "nothing left behind" is then true.
TEST(OutputBatch, AFailureRemovesWhatTheBatchCreated) {
    TempDir dir;
    const fs::path root = dir / "a" / "b";
    OutputBatch batch(root);
    batch.Add(fs::path("Resource") / "English" / "1.wav", BytesOf("one"));
    batch.Add(fs::path("Resource") / "Chinese" / "1.wav", BytesOf("yi"));
    batch.Add("last.ipc", BytesOf("project"));
    // A non-empty folder where the last file goes: only renaming over it fails.
    fs::create_directories(dir / "a" / "b" / "last.ipc" / "inside");
    OutputBatch::Result result = batch.Commit(true);
    EXPECT_EQ(result.failure, OutputBatch::Failure::kIo);
    EXPECT_EQ(result.path, root / "last.ipc");
    EXPECT_FALSE(result.reason.empty());
    EXPECT_TRUE(result.leftBehind.empty());
    EXPECT_EQ(Tree(dir.path()),
              (std::vector<std::string>{"a", "a/b", "a/b/last.ipc", "a/b/last.ipc/inside"}));

    // A root that did not exist is removed again too, with its parents.
    OutputBatch escaping(dir / "new" / "deeper");
    escaping.Add("1.wav", BytesOf("one"));
    escaping.Add(fs::path("..") / "2.wav", BytesOf("two"));  // never outside the root
    OutputBatch::Result refused = escaping.Commit(false);
    EXPECT_EQ(refused.failure, OutputBatch::Failure::kIo);
    EXPECT_TRUE(refused.leftBehind.empty());
    EXPECT_FALSE(fs::exists(dir / "new"));
}

// A write that fails part-way (here a file-size limit, as a full disk would)
// happens before any file is named.
TEST(OutputBatch, AWriteFailureLeavesNoFile) {
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        OutputBatch batch(dir / "out");
        for (int p = 1; p <= 16; ++p)
            batch.Add(std::to_string(p) + ".wav", std::vector<std::uint8_t>(p == 4 ? 8192 : 100));
        OutputBatch::Result result = batch.Commit(false);
        const bool expected = result.failure == OutputBatch::Failure::kIo &&
                              result.path == dir / "out" / "4.wav" && result.leftBehind.empty();
        ::_exit(expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(Tree(dir.path()).empty());
}

}  // namespace
}  // namespace parlo
