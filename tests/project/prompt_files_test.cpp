// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/prompt_files.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace parlo {
namespace {

std::string Header(std::uint32_t rate, std::uint16_t bits, size_t size = 44) {
    std::string h(size, '\0');
    for (int i = 0; i < 4; ++i) h[24 + i] = static_cast<char>((rate >> (8 * i)) & 0xFF);
    if (size > 35) {
        h[34] = static_cast<char>(bits & 0xFF);
        h[35] = static_cast<char>(bits >> 8);
    }
    return h;
}

TEST(PromptFiles, HeaderCheckOnAssignment) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        PromptFileCheck check;
    };
    const Case cases[] = {
        {"ok.wav", Header(8000, 16, 500), PromptFileCheck::Accepted},
        {"rate.wav", Header(16000, 16), PromptFileCheck::Refused},
        {"bits.wav", Header(8000, 8), PromptFileCheck::Refused},
        {"short.wav", Header(8000, 16, 35), PromptFileCheck::Refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteFile(dir / c.name, c.bytes);
        const PromptFileResult r = InspectPromptFile(dir / c.name, "Found", "Missing");
        EXPECT_EQ(r.check, c.check);
        if (c.check == PromptFileCheck::Accepted) {
            EXPECT_EQ(r.texts, (PromptFileTexts{(dir / c.name).string(), "500bytes", "Found"}));
        }
    }
    EXPECT_EQ(InspectPromptFile(dir / "none.wav", "F", "M").check, PromptFileCheck::Unopenable);
    EXPECT_EQ(InspectPromptFile(dir.path(), "F", "M").check, PromptFileCheck::Unopenable);
}

TEST(PromptFiles, FolderOfAFileIsItsRealParent) {
    EXPECT_EQ(FolderOfFile("/a.wav/a.wav"), "/a.wav/");
    EXPECT_EQ(FolderOfFile("/x/a.wav/b/a.wav"), "/x/a.wav/b/");
    EXPECT_EQ(WithTrailingSeparator("/x"), "/x/");
    EXPECT_EQ(WithTrailingSeparator("/"), "/");
}

TEST(PromptFiles, MissingFilesMessage) {
    EXPECT_EQ(MissingPromptsMessage("/f/", {}, "one %s", "many %s:"), "");
    EXPECT_EQ(MissingPromptsMessage("/f/", {"16.wav"}, "one %s.", "many %s:"), "one /f/16.wav.");
    EXPECT_EQ(MissingPromptsMessage("/f/", {"3.wav", "5.wav"}, "one %s", "many %s:"),
              "many /f/: 3.wav, 5.wav!");
}

TEST(PromptFiles, ScanGoesThroughSixteenNamesInOrder) {
    test::TempDir dir;
    test::WriteFile(dir / "2.wav", Header(8000, 16));
    test::WriteFile(dir / "7.wav", Header(8000, 8));
    test::WriteFile(dir / "02.wav", Header(8000, 16));
    const auto scan = ScanPromptFolder(dir.path().string() + "/", "Found");
    ASSERT_EQ(scan.size(), 16u);
    EXPECT_EQ(scan[1].fileName, "2.wav");
    EXPECT_EQ(scan[1].result.check, PromptFileCheck::Accepted);
    EXPECT_EQ(scan[6].result.check, PromptFileCheck::Refused);
    EXPECT_EQ(scan[0].result.check, PromptFileCheck::Unopenable);
    EXPECT_EQ(scan[15].fileName, "16.wav");
}

}  // namespace
}  // namespace parlo
