// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli inspect: what a voice package, flash image, project file, prompt
// folder or prompt file holds, with the length and levels of every prompt.

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>

#include "audio/voice_package.h"
#include "base/byte_order.h"
#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/prompt_levels.h"
#include "i18n/text_numbers.h"
#include "project/config_file.h"

namespace parlo::cli {
namespace {

struct InspectOptions {
    std::string file;
    bool json = false;
};

// The largest file inspect reads: a project file, which may be larger than
// a flash image.
constexpr std::uintmax_t kMaxInspectSize =
    std::max<std::uintmax_t>(config_file::kMaxFileSize, package::kFlashImageSize);

std::string Hex(int id) {
    std::ostringstream s;
    s << "0x" << std::hex << id;
    return s.str();
}

namespace fs = std::filesystem;

// A prompt inside an image; ParseVoicePackage has checked its range.
PromptAnalysis MeasureInImage(std::span<const std::uint8_t> image, const PackagePrompt& prompt) {
    return AnalyzePackagePrompt(image.subspan(prompt.offset, prompt.size));
}

// A project's prompt path; a relative one is relative to the project file.
fs::path PromptPathOf(const fs::path& projectFolder, const std::string& path) {
    const fs::path p(path);
    return p.is_relative() ? projectFolder / p : p;
}

void PrintPackageText(const PackageTables& t, const LanguageMaps& maps,
                      std::span<const std::uint8_t> image) {
    std::cout << "Structure version: " << Safe(t.dataVersion)
              << "\nPackage version: " << Safe(t.packVersion) << "\nSize field: " << t.sizeField
              << "\nLanguages: " << t.languages.size() << '\n';
    int n = 0;
    for (const PackageLanguageEntry& language : t.languages) {
        std::cout << "  " << ++n << ". " << Safe(maps.DisplayNameOf(language.id)) << ": identifier "
                  << language.id << " (" << Hex(language.id) << "), native name \""
                  << Safe(language.nativeName) << "\"\n";
        for (int p = 0; p < kPromptCount; ++p) {
            const PackagePrompt& prompt = language.prompts[p];
            std::cout << "     prompt " << (p + 1) << ": " << prompt.size << " bytes at "
                      << prompt.offset << ", " << LevelsText(MeasureInImage(image, prompt)) << '\n';
        }
    }
}

void PrintPackageJson(const PackageTables& t, const LanguageMaps& maps,
                      std::span<const std::uint8_t> image) {
    std::cout << ",\"dataVersion\":" << JsonString(t.dataVersion)
              << ",\"packVersion\":" << JsonString(t.packVersion)
              << ",\"sizeField\":" << t.sizeField << ",\"languages\":[";
    for (size_t i = 0; i < t.languages.size(); ++i) {
        const PackageLanguageEntry& language = t.languages[i];
        std::cout << (i ? "," : "") << "{\"name\":" << JsonString(maps.DisplayNameOf(language.id))
                  << ",\"id\":" << language.id
                  << ",\"nativeName\":" << JsonString(language.nativeName) << ",\"prompts\":[";
        for (int p = 0; p < kPromptCount; ++p) {
            const PackagePrompt& prompt = language.prompts[p];
            std::cout << (p ? "," : "") << "{\"prompt\":" << (p + 1) << ",\"size\":" << prompt.size
                      << ",\"offset\":" << prompt.offset
                      << LevelsJson(MeasureInImage(image, prompt)) << '}';
        }
        std::cout << "]}";
    }
    std::cout << ']';
}

void PrintProjectText(const ConfigFile& f, const fs::path& folder) {
    std::cout << "Structure version: " << Safe(f.dataVersion)
              << "\nPackage version: " << Safe(f.packVersion)
              << "\nLanguages: " << f.project.m_nLangCount << '\n';
    for (int i = 0; i < f.project.m_nLangCount; ++i) {
        const LanguageSlot& slot = f.project.m_langSlots[i];
        std::cout << "  " << (i + 1) << ". " << Safe(slot.strName) << '\n';
        for (int p = 0; p < kPromptCount; ++p) {
            std::cout << "     prompt " << (p + 1) << ": "
                      << (slot.arrWavPath[p].empty() ? "(none)" : Safe(slot.arrWavPath[p]));
            if (!slot.arrSizeText[p].empty() || !slot.arrStateText[p].empty()) {
                std::cout << "  " << Safe(slot.arrSizeText[p]) << "  "
                          << Safe(slot.arrStateText[p]);
            }
            if (!slot.arrWavPath[p].empty()) {
                std::cout << "\n       "
                          << LevelsText(
                                 AnalyzePromptFile(PromptPathOf(folder, slot.arrWavPath[p])));
            }
            std::cout << '\n';
        }
    }
}

void PrintProjectJson(const ConfigFile& f, const fs::path& folder) {
    std::cout << ",\"dataVersion\":" << JsonString(f.dataVersion)
              << ",\"packVersion\":" << JsonString(f.packVersion) << ",\"languages\":[";
    for (int i = 0; i < f.project.m_nLangCount; ++i) {
        const LanguageSlot& slot = f.project.m_langSlots[i];
        std::cout << (i ? "," : "") << "{\"name\":" << JsonString(slot.strName) << ",\"prompts\":[";
        for (int p = 0; p < kPromptCount; ++p) {
            std::cout << (p ? "," : "") << "{\"prompt\":" << (p + 1)
                      << ",\"path\":" << JsonString(slot.arrWavPath[p])
                      << ",\"sizeText\":" << JsonString(slot.arrSizeText[p])
                      << ",\"stateText\":" << JsonString(slot.arrStateText[p]);
            if (!slot.arrWavPath[p].empty())
                std::cout << LevelsJson(
                    AnalyzePromptFile(PromptPathOf(folder, slot.arrWavPath[p])));
            std::cout << '}';
        }
        std::cout << "]}";
    }
    std::cout << ']';
}

// A project file is recognised when its records fill exactly the bytes after
// its header.
bool LooksLikeConfigFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < config_file::kHeaderSize) return false;
    return *GetU32LE(bytes, config_file::kDataSizeAt) == bytes.size() - config_file::kHeaderSize;
}

void PrintHead(const InspectOptions& opt, const char* kind, size_t size) {
    if (opt.json) {
        std::cout << "{\"file\":" << JsonString(opt.file) << ",\"kind\":" << JsonString(kind)
                  << ",\"size\":" << size;
    } else {
        std::cout << Safe(opt.file) << ": " << kind << ", " << size << " bytes\n";
    }
}

int InspectImage(const InspectOptions& opt, std::span<const std::uint8_t> bytes, const char* kind) {
    auto tables = ParseVoicePackage(bytes);
    if (!tables) {
        Problem problem = tables.problem();
        problem.subject = opt.file;
        return Fail(problem);
    }
    if (static_cast<std::int32_t>(tables->storedLanguageCount) > kMaxLanguages)
        Warn(Problem::Text(kTextLanguagesCut, opt.file));
    const LanguageMaps maps = ChosenLanguageMaps();
    PrintHead(opt, kind, bytes.size());
    if (opt.json) {
        PrintPackageJson(*tables, maps, bytes);
        std::cout << "}\n";
    } else {
        PrintPackageText(*tables, maps, bytes);
    }
    return kExitOk;
}

int InspectProject(const InspectOptions& opt, std::span<const std::uint8_t> bytes) {
    bool languagesCut = false;
    auto contents = ReadConfigFile(bytes, &languagesCut);
    if (!contents) {
        Problem problem = contents.problem();
        problem.subject = opt.file;
        return Fail(problem);
    }
    if (languagesCut) Warn(Problem::Text(kTextLanguagesCut, opt.file));
    PrintHead(opt, "project file", bytes.size());
    const fs::path folder = fs::path(opt.file).parent_path();
    if (opt.json) {
        PrintProjectJson(*contents, folder);
        std::cout << "}\n";
    } else {
        PrintProjectText(*contents, folder);
    }
    return kExitOk;
}

// A folder of prompts 1.wav .. 16.wav, as Add Files and convert take it.
int InspectFolder(const InspectOptions& opt) {
    if (opt.json) {
        std::cout << "{\"file\":" << JsonString(opt.file)
                  << ",\"kind\":\"prompt folder\",\"prompts\":[";
    } else {
        std::cout << Safe(opt.file) << ": prompt folder\n";
    }
    for (int p = 1; p <= kPromptCount; ++p) {
        const fs::path file = fs::path(opt.file) / (std::to_string(p) + ".wav");
        std::error_code ec;
        const bool present = fs::exists(file, ec);
        if (opt.json) {
            std::cout << (p > 1 ? "," : "") << "{\"prompt\":" << p
                      << ",\"path\":" << JsonString(present ? file.string() : "");
            if (present) std::cout << LevelsJson(AnalyzePromptFile(file));
            std::cout << '}';
        } else {
            std::cout << "  prompt " << p << ": "
                      << (present ? Safe(file.string()) + "  " + LevelsText(AnalyzePromptFile(file))
                                  : std::string("(none)"))
                      << '\n';
        }
    }
    if (opt.json) std::cout << "]}\n";
    return kExitOk;
}

// One prompt file.
int InspectPromptFile(const InspectOptions& opt, std::size_t size) {
    const Outcome<PromptAnalysis> analysis = AnalyzePromptFile(opt.file);
    if (!analysis) return Fail(analysis.problem());
    PrintHead(opt, "prompt file", size);
    if (opt.json) {
        std::cout << LevelsJson(analysis) << "}\n";
    } else {
        std::cout << "  " << LevelsText(analysis) << '\n';
    }
    return kExitOk;
}

bool LooksLikeWav(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF");
}

int RunInspect(const InspectOptions& opt) {
    std::error_code ec;
    if (fs::is_directory(opt.file, ec)) return InspectFolder(opt);
    std::string error;
    auto bytes = ReadWholeFile(opt.file, kMaxInspectSize, &error);
    if (!bytes) return Fail(Problem::Text(kTextReadFailed, opt.file, error));
    const bool flashImage = bytes->size() == package::kFlashImageSize;
    if (IsVoicePackage(*bytes))
        return InspectImage(opt, *bytes, flashImage ? "flash image" : "voice package");
    if (flashImage) return Fail(Problem::Text(kTextNoPackage, opt.file));
    if (LooksLikeConfigFile(*bytes)) return InspectProject(opt, *bytes);
    if (LooksLikeWav(*bytes)) return InspectPromptFile(opt, bytes->size());
    return Fail(Problem::Text(kTextBadImage, opt.file));
}

}  // namespace

void AddInspectCommand(CLI::App& app, Action& action) {
    auto opt = std::make_shared<InspectOptions>();
    CLI::App* sub = app.add_subcommand(
        "inspect",
        "Show what a voice package, flash image, project file (.ipc), prompt folder or prompt "
        "file holds, with the length and levels of every prompt");
    sub->add_option("file", opt->file, "The file or prompt folder to look at")->required();
    sub->add_flag("--json", opt->json, "Print JSON instead of text");
    sub->callback([opt, &action] { action = [opt] { return RunInspect(*opt); }; });
}

}  // namespace parlo::cli
