// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file given to Parlo is (a folder of prompts, a project file, a voice
// package, a flash image, a prompt file) and what the window does with files
// dropped onto it. Both front ends ask here, so a file is the same thing to
// `inspect`, `write` and the window.
//
// A file is what its bytes say it is wherever they say it: a package by its
// magic and tag, a flash image by its size, a project file by a header whose
// size field matches the file, a prompt file by "RIFF" and "WAVE". A file
// whose bytes match none of them, or that cannot be read, is taken for what
// its name says, so that the reader of that kind says what is wrong with it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace parlo {

enum class FileType {
    kUnknown,          // neither its bytes nor its name say what it is
    kFolder,           // a folder, taken as one of prompts 1.wav .. 16.wav
    kProjectFile,      // a project file (.ipc)
    kVoicePackage,     // a voice package (.bin)
    kFlashImage,       // a flash image (921600 bytes) holding a package
    kBlankFlashImage,  // a file of a flash image's size that holds no package
    kPromptFile,       // a WAV file
};

// How many of a file's first bytes IdentifyContent needs to see.
inline constexpr std::size_t kIdentifyHeadSize = 64 * 1024;

// What the bytes say: `head` is the start of a file of `size` bytes (the
// whole file, or at least kIdentifyHeadSize bytes of it). kUnknown when they
// match no kind.
FileType IdentifyContent(std::span<const std::uint8_t> head, std::uint64_t size);

// What the name says: ".ipc" a project file, ".bin" a voice package, ".wav"
// a prompt file, in any letter case; kUnknown for any other name.
FileType TypeOfName(const std::filesystem::path& file);

// What the file is: kFolder for a folder, else what its bytes say, else
// what its name says. Reads at most kIdentifyHeadSize bytes, and nothing of
// what is no regular file.
FileType IdentifyFile(const std::filesystem::path& file);
// The same for a file (not a folder) whose first bytes are at hand: `head`
// and `size` as IdentifyContent takes them.
FileType IdentifyFile(const std::filesystem::path& file, std::span<const std::uint8_t> head,
                      std::uint64_t size);

// What the window does with paths dropped onto it (`row` 0 or less) or onto
// row `row` (1..16) of its prompt grid.
struct DropPlan {
    enum class Action {
        kNothing,        // nothing was dropped
        kOpenProject,    // one project file: opened as Import opens it
        kAddFolder,      // one folder: its prompts taken as Add Files takes them
        kAssignPrompts,  // prompt files, each to the prompt `files` gives it
    };
    struct DroppedFile {
        std::filesystem::path file;
        int prompt = 0;  // 1..16; 0 when no prompt is left for it
        bool operator==(const DroppedFile&) const = default;
    };
    Action action = Action::kNothing;
    std::filesystem::path target;    // the project file or the folder
    std::vector<DroppedFile> files;  // kAssignPrompts, in the order dropped
    bool operator==(const DropPlan&) const = default;
};

// One project file opens and one folder is added; anything else is prompt
// files: one file dropped onto a row goes to that row; of several, a file
// named "N.wav" goes to prompt N and each other file to the next row from the
// one dropped on, while rows are left. Dropped onto no row, only "N.wav"
// files have a place.
DropPlan PlanDrop(const std::vector<std::filesystem::path>& paths, int row);

}  // namespace parlo
