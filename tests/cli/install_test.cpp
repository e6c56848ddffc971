// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace parlo {
namespace {

namespace fs = std::filesystem;

// What a user or the Debian package gets from `cmake --install`: the programs,
// the texts in the data folder the programs look in, and the desktop files.
TEST(Install, PutsEveryFileInItsStandardFolder) {
    test::TempDir prefix;
    auto run = test::RunCommand("cmake --install " + test::BinDir().parent_path().string() +
                                " --prefix " + prefix.path().string());
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* file :
         {"bin/parlo-cli", "bin/parlo", "bin/parlo-vradio", "share/parlo/VRL_S.lng",
          "share/parlo/Chinese.lng", "share/parlo/Settings.ini",
          "share/applications/org.parlo.Parlo.desktop",
          "share/metainfo/org.parlo.Parlo.metainfo.xml",
          "share/icons/hicolor/scalable/apps/parlo.svg", "share/mime/packages/org.parlo.Parlo.xml",
          "share/doc/parlo/copyright", "share/doc/parlo/changelog.gz",
          // Manuals and completions, made from the programs' command lines.
          "share/man/man1/parlo.1.gz", "share/man/man1/parlo-cli.1.gz",
          "share/man/man1/parlo-vradio.1.gz", "share/bash-completion/completions/parlo-cli",
          "share/bash-completion/completions/parlo",
          "share/bash-completion/completions/parlo-vradio", "share/zsh/site-functions/_parlo-cli",
          "share/fish/vendor_completions.d/parlo-cli.fish"}) {
        SCOPED_TRACE(file);
        EXPECT_TRUE(fs::is_regular_file(prefix / file));
    }
    // An installed program with no texts beside it reads them from the data folder.
    EXPECT_FALSE(fs::exists(prefix / "bin" / "VRL_S.lng"));
    auto version = test::RunCommand((prefix / "bin" / "parlo-cli").string() + " --version");
    EXPECT_EQ(version.output, "parlo-cli 1.0.3.3 (V1.00.03.003)\n");
    // man finds the installed page by name.
    const auto man =
        test::RunCommand("MANPATH='" + (prefix / "share/man").string() + "' man -w parlo-cli");
    EXPECT_EQ(man.output, (prefix / "share/man/man1/parlo-cli.1.gz").string() + "\n");

    // The changelog's newest entry is this version, signed like the package.
    const auto changelog =
        test::RunCommand("gzip -dc '" + (prefix / "share/doc/parlo/changelog.gz").string() + "'");
    EXPECT_EQ(changelog.output.rfind("parlo (1.0.3.3) unstable; urgency=medium\n", 0), 0u)
        << changelog.output;
    EXPECT_EQ(changelog.output.find("@PARLO_MAINTAINER@"), std::string::npos);

    // The speech module lies in the library folder, where the installed
    // program finds it when it first speaks.
    bool module = false;
    for (const auto& entry : fs::recursive_directory_iterator(prefix / "lib"))
        module = module || (entry.path().filename() == "parlo-speech.so" &&
                            entry.path().parent_path().filename() == "parlo");
    EXPECT_TRUE(module);
    std::string lines;
    for (int i = 1; i <= 16; ++i) lines += "channel " + std::to_string(i) + "\n";
    test::WriteFile(prefix / "texts.txt", lines);
    auto say = test::RunCommand(
        (prefix / "bin" / "parlo-cli").string() + " say --language English --texts " +
        (prefix / "texts.txt").string() + " -o " + (prefix / "prompts").string());
    EXPECT_EQ(say.status, 0) << say.output;
    EXPECT_TRUE(fs::is_regular_file(prefix / "prompts" / "16.wav")) << say.output;

    // A file manager opens project files with the window.
    const std::string entry = test::ReadFile(prefix / "share/applications/org.parlo.Parlo.desktop");
    EXPECT_NE(entry.find("\nExec=parlo %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-parlo-project;\n"), std::string::npos);
    const std::string type = test::ReadFile(prefix / "share/mime/packages/org.parlo.Parlo.xml");
    EXPECT_NE(type.find("<mime-type type=\"application/x-parlo-project\">"), std::string::npos);
    EXPECT_NE(type.find("<glob pattern=\"*.ipc\"/>"), std::string::npos);
}

// Only `say` speaks and only decoding other audio needs the codecs: every
// other command starts without the speech engine and what it links (sound
// output, the sound server's client, X), without libsndfile and its codecs
// and without libsoxr. The window starts without the speech engine (its
// sound output brings libsndfile along).
TEST(Install, OnlySpeakingAndDecodingLoadTheirLibraries) {
    for (const char* program : {"parlo-cli", "parlo"}) {
        SCOPED_TRACE(program);
        if (!fs::exists(test::BinDir() / program)) continue;
        const auto ldd = test::RunCommand("ldd " + (test::BinDir() / program).string());
        ASSERT_EQ(ldd.status, 0) << ldd.output;
        EXPECT_EQ(ldd.output.find("libespeak-ng"), std::string::npos) << ldd.output;
        if (std::string(program) == "parlo") continue;
        for (const char* library : {"libpcaudio", "libpulse", "libasound", "libX11", "libxcb",
                                    "libsndfile", "libsoxr", "libFLAC", "libgomp"})
            EXPECT_EQ(ldd.output.find(library), std::string::npos) << library << "\n" << ldd.output;
    }
}

}  // namespace
}  // namespace parlo
