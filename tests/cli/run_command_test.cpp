// SPDX-License-Identifier: GPL-3.0-or-later
// The barrier every parlo-cli command runs behind: an exception nothing in
// the command expected ends it as a failure that names it, not as an abort.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "cli/cli.h"
#include "cli/cli_support.h"

namespace parlo::cli {
namespace {

TEST(RunCommand, AnUnexpectedExceptionFailsTheCommandWithItsText) {
    testing::internal::CaptureStderr();
    const int code = RunCommand([]() -> int { throw std::runtime_error("the disk is on fire"); });
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, kExitFailure);
    EXPECT_THAT(said, testing::HasSubstr("the disk is on fire"));

    // One the standard library throws where a working folder is gone.
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunCommand([]() -> int {
                  throw std::filesystem::filesystem_error(
                      "cannot get current path",
                      std::make_error_code(std::errc::no_such_file_or_directory));
              }),
              kExitFailure);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("current path"));
}

TEST(RunCommand, ACommandsOwnExitCodeIsKept) {
    EXPECT_EQ(RunCommand([] { return 0; }), 0);
    EXPECT_EQ(RunCommand([] { return 4; }), 4);
}

}  // namespace
}  // namespace parlo::cli
