// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli inspect: what a voice package, flash image, project file, prompt
// folder or prompt file holds, with the length and levels of every prompt.

#include <algorithm>
#include <memory>
#include <sstream>

#include "audio/file_type.h"
#include "audio/voice_package.h"
#include "base/file_io.h"
#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/prompt_levels.h"
#include "i18n/text_numbers.h"
#include "project/config_file.h"
#include "project/prompt_files.h"

namespace parlo::cli {
namespace {

// Works out what kind of file or folder the given path is and prints its contents as text or as a
// single JSON object. RunInspect hands a folder over before any read; a file is read once,
// identified, and its bytes go to the inspector for that type. Head begins the output of the
// image, project and prompt file inspectors. In JSON it leaves its object open, so PackageJson and
// ProjectJson return fragments that start with a comma, and the inspector adds the last brace.
struct InspectOptions {
    std::string file;
    bool json = false;
};

// The largest file inspect reads: a project file, which may be larger than
// a flash image.
constexpr std::uintmax_t kMaxInspectSize =
    std::max<std::uintmax_t>(config_file::kMaxFileSize, package::kFlashImageSize);

// Gives an identifier without padding, so 1031 becomes 0x407. A negative id would come out as its
// unsigned bit pattern, because std::hex prints an int that way.
std::string Hex(int id) {
    std::ostringstream s;
    s << "0x" << std::hex << id;
    return s.str();
}

namespace fs = std::filesystem;

// A prompt inside an image; ParseVoicePackage has checked its range.
PromptAnalysis MeasureInImage(std::span<const std::uint8_t> image, const PackagePrompt& prompt) {
    // subspan checks nothing itself: an offset and size that reach past the image are undefined
    // behaviour, so only prompts from tables parsed out of this same image may come here. The
    // result is a view, and no audio is copied.
    return AnalyzePackagePrompt(image.subspan(prompt.offset, prompt.size));
}

// A project's prompt path; a relative one is relative to the project file.
fs::path PromptPathOf(const fs::path& projectFolder, const std::string& path) {
    // With the project in /voice, "1.wav" becomes /voice/1.wav, while an absolute path stays as it
    // is. For a project named without a folder, projectFolder is empty and the path is then looked
    // up from the current directory, which is where the project file is too.
    const fs::path p(path);
    return p.is_relative() ? projectFolder / p : p;
}

std::string Number(std::uint64_t n) {
    return std::to_string(n);
}

// The image must be the bytes the tables were parsed from, since every prompt is measured through
// its offset in them.
void PrintPackageText(const PackageTables& t, const LanguageMaps& maps,
                      std::span<const std::uint8_t> image) {
    PrintLine("Structure version: " + t.dataVersion);
    PrintLine("Package version: " + t.packVersion);
    PrintLine("Size field: " + Number(t.sizeField));
    PrintLine("Languages: " + Number(t.languages.size()));
    int n = 0;
    for (const PackageLanguageEntry& language : t.languages) {
        PrintLine("  " + std::to_string(++n) + ". " + maps.DisplayNameOf(language.id) +
                  ": identifier " + std::to_string(language.id) + " (" + Hex(language.id) +
                  "), native name \"" + language.nativeName + "\"");
        // Prompts are indexed from 0 in the tables but shown from 1, so prompts[0] is printed as
        // prompt 1. PackageJson, ProjectJson and PrintProjectText count the same way.
        for (int p = 0; p < kPromptCount; ++p) {
            const PackagePrompt& prompt = language.prompts[p];
            PrintLine("     prompt " + std::to_string(p + 1) + ": " + Number(prompt.size) +
                      " bytes at " + Number(prompt.offset) + ", " +
                      LevelsText(MeasureInImage(image, prompt)));
        }
    }
}

// Returns members to be added to the object Head opened, hence the leading comma. It closes its
// own arrays and language objects but not the outer object.
std::string PackageJson(const PackageTables& t, const LanguageMaps& maps,
                        std::span<const std::uint8_t> image) {
    std::string json = ",\"dataVersion\":" + JsonString(t.dataVersion) +
                       ",\"packVersion\":" + JsonString(t.packVersion) +
                       ",\"sizeField\":" + Number(t.sizeField) + ",\"languages\":[";
    for (size_t i = 0; i < t.languages.size(); ++i) {
        const PackageLanguageEntry& language = t.languages[i];
        // The comma goes before each entry but the first, so the array never ends in one. The
        // std::string is needed because two character pointers cannot be added.
        json += (i ? "," : "") + std::string("{\"name\":") +
                JsonString(maps.DisplayNameOf(language.id)) +
                ",\"id\":" + std::to_string(language.id) +
                ",\"nativeName\":" + JsonString(language.nativeName) + ",\"prompts\":[";
        for (int p = 0; p < kPromptCount; ++p) {
            const PackagePrompt& prompt = language.prompts[p];
            json += (p ? "," : "") + std::string("{\"prompt\":") + std::to_string(p + 1) +
                    ",\"size\":" + Number(prompt.size) + ",\"offset\":" + Number(prompt.offset) +
                    LevelsJson(MeasureInImage(image, prompt)) + '}';
        }
        json += "]}";
    }
    return json + ']';
}

// The folder must be that of the project file, as relative prompt paths are resolved against it.
void PrintProjectText(const ConfigFile& f, const fs::path& folder) {
    PrintLine("Structure version: " + f.dataVersion);
    PrintLine("Package version: " + f.packVersion);
    PrintLine("Languages: " + std::to_string(f.project.m_nLangCount));
    for (int i = 0; i < f.project.m_nLangCount; ++i) {
        const LanguageSlot& slot = f.project.m_langSlots[i];
        PrintLine("  " + std::to_string(i + 1) + ". " + slot.strName);
        for (int p = 0; p < kPromptCount; ++p) {
            std::string line = "     prompt " + std::to_string(p + 1) + ": " +
                               (slot.arrWavPath[p].empty() ? "(none)" : slot.arrWavPath[p]);
            // These two texts are printed as the project file stores them. The levels on the next
            // line are measured from the prompt file now, so the two can disagree when the audio
            // has changed since.
            if (!slot.arrSizeText[p].empty() || !slot.arrStateText[p].empty())
                line += "  " + slot.arrSizeText[p] + "  " + slot.arrStateText[p];
            PrintLine(line);
            // An empty path must not be resolved: joined to the project folder it would name the
            // folder itself, and that would be analysed as a prompt.
            if (!slot.arrWavPath[p].empty()) {
                PrintLine("       " +
                          LevelsText(AnalyzePromptFile(PromptPathOf(folder, slot.arrWavPath[p]))));
            }
        }
    }
}

// The JSON counterpart of PrintProjectText, a fragment with the same leading comma and open outer
// object as PackageJson.
std::string ProjectJson(const ConfigFile& f, const fs::path& folder) {
    std::string json = ",\"dataVersion\":" + JsonString(f.dataVersion) +
                       ",\"packVersion\":" + JsonString(f.packVersion) + ",\"languages\":[";
    for (int i = 0; i < f.project.m_nLangCount; ++i) {
        const LanguageSlot& slot = f.project.m_langSlots[i];
        json += (i ? "," : "") + std::string("{\"name\":") + JsonString(slot.strName) +
                ",\"prompts\":[";
        for (int p = 0; p < kPromptCount; ++p) {
            json += (p ? "," : "") + std::string("{\"prompt\":") + std::to_string(p + 1) +
                    ",\"path\":" + JsonString(slot.arrWavPath[p]) +
                    ",\"sizeText\":" + JsonString(slot.arrSizeText[p]) +
                    ",\"stateText\":" + JsonString(slot.arrStateText[p]);
            // A prompt without a path still gets its object with path, sizeText and stateText, but
            // no level members. A reader has to treat those as optional.
            if (!slot.arrWavPath[p].empty())
                json += LevelsJson(AnalyzePromptFile(PromptPathOf(folder, slot.arrWavPath[p])));
            json += '}';
        }
        json += "]}";
    }
    return json + ']';
}

// The first line of the text, or the start of the JSON object.
std::string Head(const InspectOptions& opt, const char* kind, size_t size) {
    // The closing brace is missing on purpose; each caller appends its own members first and then
    // the brace.
    if (opt.json) {
        return "{\"file\":" + JsonString(opt.file) + ",\"kind\":" + JsonString(kind) +
               ",\"size\":" + std::to_string(size);
    }
    return opt.file + ": " + kind + ", " + std::to_string(size) + " bytes";
}

// Serves flash images and voice packages alike; kind changes only the wording of the output, not
// how the bytes are parsed.
int InspectImage(const InspectOptions& opt, std::span<const std::uint8_t> bytes, const char* kind) {
    auto tables = ParseVoicePackage(bytes);
    if (!tables) {
        // The parser is given bytes and no name, so the path is filled in here for the message to
        // say which file failed.
        Problem problem = tables.problem();
        problem.subject = opt.file;
        return Fail(problem);
    }
    // Too many stored languages is a warning, not a failure, and what was parsed is still shown.
    // The count is compared as a signed 32-bit number, so one with its top bit set is negative
    // here and gives no warning.
    if (static_cast<std::int32_t>(tables->storedLanguageCount) > kMaxLanguages)
        Warn(Problem::Text(kTextLanguagesCut, opt.file));
    const LanguageMaps maps = ChosenLanguageMaps();
    if (opt.json) {
        PrintLine(Head(opt, kind, bytes.size()) + PackageJson(*tables, maps, bytes) + "}");
    } else {
        PrintLine(Head(opt, kind, bytes.size()));
        PrintPackageText(*tables, maps, bytes);
    }
    return kExitOk;
}

// Follows the same steps as InspectImage, but learns from the languagesCut flag whether languages
// were dropped.
int InspectProject(const InspectOptions& opt, std::span<const std::uint8_t> bytes) {
    bool languagesCut = false;
    auto contents = ReadConfigFile(bytes, &languagesCut);
    if (!contents) {
        Problem problem = contents.problem();
        problem.subject = opt.file;
        return Fail(problem);
    }
    if (languagesCut) Warn(Problem::Text(kTextLanguagesCut, opt.file));
    // Empty when the file was named without a folder, which PromptPathOf copes with.
    const fs::path folder = fs::path(opt.file).parent_path();
    if (opt.json) {
        PrintLine(Head(opt, "project file", bytes.size()) + ProjectJson(*contents, folder) + "}");
    } else {
        PrintLine(Head(opt, "project file", bytes.size()));
        PrintProjectText(*contents, folder);
    }
    return kExitOk;
}

// A folder of prompts 1.wav .. 16.wav, as Add Files and convert take it.
int InspectFolder(const InspectOptions& opt) {
    // Head is not used because it wants a size in bytes, which a folder does not have. The object
    // is therefore opened here and closed after the loop.
    std::string json =
        "{\"file\":" + JsonString(opt.file) + ",\"kind\":\"prompt folder\",\"prompts\":[";
    if (!opt.json) PrintLine(opt.file + ": prompt folder");
    const auto files = PromptFolderFiles(opt.file);
    for (int p = 1; p <= kPromptCount; ++p) {
        // Prompt p sits at index p - 1, so files must hold at least kPromptCount paths, whether or
        // not the files exist.
        const fs::path& file = files[p - 1];
        std::error_code ec;
        // With the error code overload, a path that cannot be examined counts as absent instead of
        // throwing.
        const bool present = fs::exists(file, ec);
        if (opt.json) {
            // Absent prompts are listed too, with an empty path, so entry p - 1 of the array is
            // always prompt p.
            json += (p > 1 ? "," : "") + std::string("{\"prompt\":") + std::to_string(p) +
                    ",\"path\":" + JsonString(present ? file.string() : "");
            if (present) json += LevelsJson(AnalyzePromptFile(file));
            json += '}';
        } else {
            PrintLine("  prompt " + std::to_string(p) + ": " +
                      (present ? file.string() + "  " + LevelsText(AnalyzePromptFile(file))
                               : std::string("(none)")));
        }
    }
    if (opt.json) PrintLine(json + "]}");
    return kExitOk;
}

// One prompt file.
int InspectPrompt(const InspectOptions& opt, std::size_t size) {
    // The analysis takes the path, not the bytes RunInspect has read; only their size is passed
    // on. A failure here ends the command before any output, whereas a project or folder passes
    // the failed outcome to the levels text and goes on to the next prompt.
    const Outcome<PromptAnalysis> analysis = AnalyzePromptFile(opt.file);
    if (!analysis) return Fail(analysis.problem());
    if (opt.json) {
        PrintLine(Head(opt, "prompt file", size) + LevelsJson(analysis) + "}");
    } else {
        PrintLine(Head(opt, "prompt file", size));
        PrintLine("  " + LevelsText(analysis));
    }
    return kExitOk;
}

// The folder test comes first because the rest works on file contents. A path that does not exist
// is no directory either, so it falls through to the read, which reports it.
int RunInspect(const InspectOptions& opt) {
    std::error_code ec;
    if (fs::is_directory(opt.file, ec)) return InspectFolder(opt);
    auto bytes = ReadWholeFile(opt.file, kMaxInspectSize);
    if (!bytes) return Fail(Problem::Text(kTextReadFailed, opt.file, bytes.problem().detail));
    switch (IdentifyFile(opt.file, *bytes, bytes->size())) {
        case FileType::kFlashImage:
            return InspectImage(opt, *bytes, "flash image");
        case FileType::kVoicePackage:
            return InspectImage(opt, *bytes, "voice package");
        case FileType::kBlankFlashImage:
            return Fail(Problem::Text(kTextNoPackage, opt.file));
        case FileType::kProjectFile:
            return InspectProject(opt, *bytes);
        case FileType::kPromptFile:
            return InspectPrompt(opt, bytes->size());
        // Neither value has an inspector, so both leave the switch for the general failure below.
        case FileType::kFolder:
        case FileType::kUnknown:
            break;
    }
    return Fail(Problem::Text(kTextBadImage, opt.file));
}

}  // namespace

void AddInspectCommand(CLI::App& app, Action& action) {
    // The parser writes into these options after this function has returned. The lambdas share
    // ownership, which keeps them alive until the action has run.
    auto opt = std::make_shared<InspectOptions>();
    CLI::App* sub = app.add_subcommand(
        "inspect",
        "Show what a voice package, flash image, project file (.ipc), prompt folder or prompt "
        "file holds, with the length and levels of every prompt");
    sub->add_option("FILE", opt->file, "The file or prompt folder to look at")->required();
    sub->add_flag("--json", opt->json, "Print JSON instead of text");
    // The callback only stores the work in action; nothing is inspected during parsing. action is
    // captured by reference and must outlive the parse.
    sub->callback([opt, &action] { action = [opt] { return RunInspect(*opt); }; });
}

}  // namespace parlo::cli
