/*
 * Accepts or refuses a prompt file by two little-endian header fields read at fixed positions,
 * without a search for chunks, so the result means something only for the canonical WAV layout.
 */
#include "audio/prompt_check.h"

#include <array>
#include <fstream>

namespace parlo {
namespace {
constexpr std::streamsize kFieldsEnd = 36;
constexpr std::uint32_t kPromptRate = 8000;
constexpr std::uint16_t kPromptBits = 16;
}  // namespace

std::optional<PromptHeaderFields> ReadPromptHeaderFields(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<unsigned char, kFieldsEnd> b{};
    in.read(reinterpret_cast<char*>(b.data()), kFieldsEnd);
    if (in.gcount() < kFieldsEnd) return std::nullopt;
    PromptHeaderFields f;
    // The top byte is widened first because 0x80 or more, shifted by 24 as an int, would reach the
    // sign bit. 8000 is stored as 40 1F 00 00.
    f.sampleRate = b[24] | (b[25] << 8) | (b[26] << 16) | (static_cast<std::uint32_t>(b[27]) << 24);
    f.bitsPerSample = static_cast<std::uint16_t>(b[34] | (b[35] << 8));
    return f;
}

bool PassesAssignmentCheck(const PromptHeaderFields& f) {
    return f.sampleRate == kPromptRate && f.bitsPerSample == kPromptBits;
}

bool PassesImportCheck(const PromptHeaderFields& f) {
    return f.sampleRate == kPromptRate || f.bitsPerSample == kPromptBits;
}

}  // namespace parlo
