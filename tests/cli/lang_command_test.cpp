// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace parlo {
namespace {

using test::RunCli;

TEST(LangCommand, ShippedFilesAreComplete) {
    for (const char* file : {"VRL_S.lng", "Chinese.lng"}) {
        SCOPED_TRACE(file);
        auto run = RunCli("lang --file " + (test::SourceDir() / "lang" / file).string());
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("texts present"), std::string::npos) << run.output;
    }
    auto chosen = RunCli("lang");
    EXPECT_EQ(chosen.status, 0) << chosen.output;
    EXPECT_NE(chosen.output.find("Language: English"), std::string::npos);
}

TEST(LangCommand, ReportsMissingTextsAndFails) {
    test::TempDir dir;
    test::WriteFile(dir / "x.lng", "[Setting]\nLanguage=Test\nS0108411=only one\n");
    auto run = RunCli("lang --file " + (dir / "x.lng").string());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("missing language text 8400 (key S0108400)"), std::string::npos);
    EXPECT_EQ(run.output.find("8411 (key"), std::string::npos);

    auto one = RunCli("lang --file " + (dir / "x.lng").string() + " --text 8411");
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.output, "only one\n");
}

TEST(Cli, VersionUsageAndErrors) {
    EXPECT_EQ(RunCli("--version").output, "V1.00.03.003\n");
    EXPECT_EQ(RunCli("").status, 2);
    EXPECT_EQ(RunCli("no-such-command").status, 2);
    EXPECT_EQ(RunCli("lang --file /nonexistent.lng").status, 1);
}

}  // namespace
}  // namespace parlo
