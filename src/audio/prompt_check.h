#pragma once
// The header test a WAV file must pass to be assigned to a prompt: the sample
// rate at byte 24 and the bits per sample at byte 34 of a canonical header.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace parlo {

struct PromptHeaderFields {
    std::uint32_t sampleRate = 0;     // u32 LE at byte 24
    std::uint16_t bitsPerSample = 0;  // u16 LE at byte 34
};

// Reads the two fields; nothing when the file cannot be opened or is too
// short to hold them (such a file is refused like a wrong header).
std::optional<PromptHeaderFields> ReadPromptHeaderFields(const std::filesystem::path& file);

// Assignment with "..." or "Add Files": 8000 samples per second and 16 bits.
bool PassesAssignmentCheck(const PromptHeaderFields& fields);

// Loading a project file: either condition is enough.
bool PassesImportCheck(const PromptHeaderFields& fields);

}  // namespace parlo
