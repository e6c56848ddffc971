// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/package_budget.h"

#include <algorithm>

#include "audio/voice_package.h"
#include "audio/wav.h"
#include "base/file_io.h"

namespace parlo {

// Predicts the size of a project's package without copying audio. EstimatePackageBudget adds up
// the tables and native names, then asks PromptPackageBytes about each prompt; one that gives no
// value raises `uncounted` instead of failing, so a half-finished project still has a budget. The
// accepted formats and the stereo arithmetic have to match ReadPromptAudio and KeepFirstChannel,
// or the estimate drifts from the package.
std::uint64_t PackageBudget::Total() const {
    std::uint64_t total = tables;
    for (const LanguageBudget& language : languages) total += language.bytes;
    return total;
}

int PackageBudget::Uncounted() const {
    int count = 0;
    for (const LanguageBudget& language : languages) count += language.uncounted;
    return count;
}

std::optional<std::uint64_t> PromptPackageBytes(const std::filesystem::path& file) {
    if (file.empty()) return std::nullopt;
    auto in = InputFile::Open(file);
    if (!in) return std::nullopt;
    const Outcome<WavInfo> parse = ParseWavFile(*in);
    if (!parse) return std::nullopt;
    const WavFormat& format = parse->format;
    if (format.sampleRate != kPromptSampleRate || format.bitsPerSample != kPromptBitsPerSample)
        return std::nullopt;
    const std::uint64_t size = parse->audioSize;
    if (format.channels == 1) return size;
    if (format.channels != 2) return std::nullopt;
    // The first sample of every frame, the last frame possibly cut short
    // after it, as the package keeps a stereo file.
    constexpr std::uint64_t sample = kPromptBitsPerSample / 8;
    // With 2-byte samples, 8 and 6 bytes both give 4, and 5 bytes give 2. The test for a size
    // below one sample keeps the unsigned subtraction from wrapping.
    return size < sample ? 0 : ((size - sample) / (2 * sample) + 1) * sample;
}

PackageBudget EstimatePackageBudget(const VoiceProject& project, const LanguageMaps& maps) {
    PackageBudget budget;
    budget.limit = package::kMaxPackageSize;
    // A negative count would become a huge number in the unsigned product below.
    const int count = std::clamp(project.m_nLangCount, 0, kMaxLanguages);
    budget.tables =
        package::kFixedSize + package::kPerLanguageSize * static_cast<std::uint64_t>(count);
    for (int i = 0; i < count; ++i) {
        const LanguageSlot& slot = project.m_langSlots[i];
        budget.tables += NameSlotSize(maps.NativeNameOf(slot.strName));
        LanguageBudget language{slot.strName};
        for (const std::string& path : slot.arrWavPath) {
            // Tests for a value, not for a nonzero one: a usable file with 0 bytes of audio is
            // counted.
            if (const auto bytes = PromptPackageBytes(path)) {
                language.bytes += *bytes;
            } else {
                ++language.uncounted;
            }
        }
        budget.languages.push_back(std::move(language));
    }
    return budget;
}

}  // namespace parlo
