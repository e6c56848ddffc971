// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/package_budget.h"

#include <gtest/gtest.h>

#include "audio/convert.h"
#include "audio/voice_package.h"
#include "support/test_support.h"
#include "support/wav_fixture.h"

namespace parlo {
namespace {

using namespace parlo::test;

// Two languages whose prompts are mono, stereo, stereo cut inside a frame
// and carry other chunks: the budget is the size of Convert's package.
TEST(PackageBudget, CountsWhatConvertPacks) {
    TempDir dir;
    const LanguageMaps maps(ParseLanguageNames("1.English;2.Chinese"));
    VoiceProject project;
    const char* names[] = {"English", "Chinese"};
    for (int i = 0; i < 2; ++i) {
        LanguageSlot& slot = project.m_langSlots[i];
        slot.strName = names[i];
        for (int p = 0; p < kPromptCount; ++p) {
            const auto file = dir / (std::to_string(i) + "-" + std::to_string(p) + ".wav");
            // n grows with prompt and language, so neighbouring prompts differ in size and a
            // mix-up between them shows in the total. It can be odd: prompt 3 of English gets 100
            // + 37 * 3 = 211 bytes, which ends in half a 16-bit sample.
            const std::size_t n = 100 + 37 * static_cast<std::size_t>(p + i);
            std::string wav;
            switch (p % 3) {
                case 0:
                    wav = CanonicalWav(Ramp(n));
                    break;
                case 1:
                    // A 16-bit stereo frame is 4 bytes, so this is n whole frames and 2 bytes
                    // more.
                    wav = CanonicalWav(Ramp(4 * n + 2), 2);
                    break;  // cut after a left sample
                default:
                    wav = Riff(Chunk("fmt ", FmtContent(2, 8000, 16)) + Chunk("LIST", "abc") +
                               Chunk("data", Ramp(4 * n)));
            }
            WriteFile(file, wav);
            slot.arrWavPath[p] = file.string();
        }
    }
    project.m_nLangCount = 2;
    const PackageBudget budget = EstimatePackageBudget(project, maps);
    auto image = ConvertProject({project, maps});
    // The next line dereferences image, so a refused conversion has to end the test here.
    ASSERT_TRUE(image) << image.problem().subject;
    EXPECT_EQ(budget.Total(), image->size());
    EXPECT_EQ(budget.Uncounted(), 0);
    ASSERT_EQ(budget.languages.size(), 2u);
    EXPECT_EQ(budget.languages[1].name, "Chinese");
    EXPECT_EQ(budget.limit, package::kMaxPackageSize);
    EXPECT_FALSE(budget.OverLimit());
}

// Prompts without a usable file count nothing and are told; a project over
// the limit says so before Convert refuses it.
TEST(PackageBudget, UncountedPromptsAndTheLimit) {
    TempDir dir;
    const LanguageMaps maps(ParseLanguageNames("1.English"));
    WriteFile(dir / "ok.wav", CanonicalWav(Ramp(40000)));
    WriteFile(dir / "fast.wav", CanonicalWav(Ramp(400), 1, 16000));
    WriteFile(dir / "text.wav", "not audio");
    VoiceProject project;
    project.m_nLangCount = 1;
    LanguageSlot& slot = project.m_langSlots[0];
    slot.strName = "English";
    // slot refers into project, so paths set through it reach both estimates without being stored
    // back.
    for (std::string& path : slot.arrWavPath) path = (dir / "ok.wav").string();
    slot.arrWavPath[0] = (dir / "fast.wav").string();
    slot.arrWavPath[1] = (dir / "text.wav").string();
    slot.arrWavPath[2] = (dir / "gone.wav").string();
    slot.arrWavPath[3].clear();
    const PackageBudget budget = EstimatePackageBudget(project, maps);
    // The four are prompt 0 at 16000 Hz, prompt 1 that holds text, prompt 2 whose file does not
    // exist and prompt 3 without a path. The other 12 count 40000 bytes each, 480000 in all.
    EXPECT_EQ(budget.Uncounted(), 4);
    EXPECT_EQ(budget.languages[0].bytes, 12u * 40000u);
    EXPECT_FALSE(budget.OverLimit());

    slot.arrWavPath[0] = slot.arrWavPath[1] = slot.arrWavPath[2] = slot.arrWavPath[3] =
        (dir / "ok.wav").string();
    const PackageBudget full = EstimatePackageBudget(project, maps);
    EXPECT_TRUE(full.OverLimit());
    // With all 16 prompts usable the audio is 16 * 40000 = 640000 bytes. The excess must contain
    // the tables as well, and it ties the budget's limit to package::kMaxPackageSize.
    EXPECT_EQ(full.Total() - full.limit, full.tables + 16u * 40000u - package::kMaxPackageSize);
    EXPECT_FALSE(ConvertProject({project, maps}));
}

}  // namespace
}  // namespace parlo
