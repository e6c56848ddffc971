// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A device folder with one virtual radio and parlo-cli pointed at it, and
// the English texts the CLI prints.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/text_format.h"
#include "i18n/xstring_file.h"
#include "support/test_support.h"

namespace parlo::cli {

using Bytes = std::vector<std::uint8_t>;

inline std::string AsString(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

inline std::string English(int number) {
    CXStringFile strings;
    strings.InitLanguagePaths(test::BinDir());
    strings.UseLanguageFile(test::BinDir() / "VRL_S.lng");
    return strings.GetLangString(number, false);
}

// A language text with its "%s" filled, as the notes of a transfer message show it.
inline std::string English(int number, const std::string& argument) {
    return FormatText(English(number), argument);
}

// The radio's flash starts as `flash` (1 MiB; all zero when empty). The CLI
// keeps its backups in the rig's own data folder.
struct CliRig {
    explicit CliRig(std::vector<std::string> radioArgs = {}, bool withRadio = true,
                    const std::string& flash = {}) {
        test::WriteFile(dir / "flash.bin", flash.empty() ? std::string(0x100000, '\0') : flash);
        if (!withRadio) return;
        radioArgs.insert(radioArgs.begin(), {"--flash", (dir / "flash.bin").string()});
        radio = std::make_unique<test::VirtualRadioProcess>(dir.path(), radioArgs);
        EXPECT_TRUE(radio->Started());
    }
    test::CommandResult Cli(const std::string& args, const std::string& before = {}) const {
        return test::RunCommand(before + "PARLO_DEVICE_DIR='" + dir.path().string() +
                                "' PARLO_REPLY_TIMEOUT_MS=150 XDG_DATA_HOME='" +
                                (dir / "data").string() + "' " +
                                (test::BinDir() / "parlo-cli").string() + " " + args);
    }
    std::string Flash(std::size_t from, std::size_t length) const {
        return test::ReadFile(dir / "flash.bin").substr(from, length);
    }
    std::filesystem::path BackupDir() const { return dir / "data" / "parlo" / "backups"; }
    test::TempDir dir;
    std::unique_ptr<test::VirtualRadioProcess> radio;
};

}  // namespace parlo::cli
