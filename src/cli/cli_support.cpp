// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli_support.h"

#include <cstdio>
#include <iostream>

#include "base/file_io.h"
#include "base/text_encoding.h"
#include "base/text_format.h"
#include "base/unexpected.h"
#include "cli/cli.h"
#include "i18n/text_numbers.h"
#include "i18n/xstring_file.h"
#include "project/output_problem.h"
#include "project/prompt_header.h"

namespace parlo::cli {

// Turns texts, problems and exceptions into terminal output and exit codes for the commands.
// ProblemLines splits a Problem into lines, Warn sends them through PrintErrorLine, which escapes
// them, and Fail adds the failure code for callers that stop there. RunCommand catches whatever a
// command throws and ends in the same Fail path.
std::string Text(int number) {
    return GetLangString(number);
}

LanguageMaps ChosenLanguageMaps() {
    return InstalledLanguageMaps(TheStringFile());
}

void PrintLine(const std::string& text) {
    std::cout << Safe(text) << '\n';
}

void PrintErrorLine(const std::string& text) {
    std::cerr << Safe(text) << '\n';
}

std::vector<std::string> ProblemLines(const Problem& problem) {
    Problem head = problem;
    // DescribeProblem would put the notes after line breaks in one string, and PrintErrorLine
    // would escape those breaks, so each note becomes an entry of its own below.
    head.notes.clear();
    std::vector<std::string> lines{DescribeProblem(head, Text)};
    for (const ProblemNote& note : problem.notes)
        lines.push_back(FormatText(Text(note.textNumber), note.argument));
    return lines;
}

int Fail(const Problem& problem) {
    Warn(problem);
    return kExitFailure;
}

int RunCommand(const std::function<int()>& command) {
    try {
        return command();
    } catch (...) {
        // CurrentExceptionText may only be called while the exception is being handled, hence
        // inside this catch block.
        return Fail(Problem::Text(kTextUnexpectedError, {}, CurrentExceptionText()));
    }
}

void Warn(const Problem& problem) {
    for (const std::string& line : ProblemLines(problem)) PrintErrorLine(line);
}

int ReportUnwritten(const std::optional<Problem>& problem,
                    const std::vector<std::filesystem::path>& inTheWay,
                    const std::vector<std::filesystem::path>& leftBehind, bool saysNothingWritten) {
    if (problem) Warn(*problem);
    for (const std::filesystem::path& file : inTheWay) PrintErrorLine("  " + file.string());
    for (const Problem& left : LeftBehindProblems(leftBehind)) Warn(left);
    // Files left behind would make this text untrue, so it is printed only when there are none.
    if (leftBehind.empty() && saysNothingWritten) PrintErrorLine(Text(kTextNothingWritten));
    if (!inTheWay.empty()) PrintErrorLine(Text(kTextGiveForce));
    return kExitFailure;
}

std::optional<Problem> CheckOutputFile(const std::filesystem::path& output,
                                       std::span<const std::filesystem::path> inputs) {
    // With an error code the query does not throw; a path that does not exist yet counts as no
    // folder.
    std::error_code ec;
    if (std::filesystem::is_directory(output, ec))
        return Problem::Text(kTextOutputIsFolder, output.string());
    if (FindSameFile(output, inputs)) return Problem::Text(kTextOutputIsInput, output.string());
    return std::nullopt;
}

std::string Safe(const std::string& text) {
    return EscapeForTerminal(text);
}

std::string JsonString(const std::string& text) {
    const std::string valid = SanitizeUtf8(text);
    std::string out = "\"";
    for (std::size_t i = 0; i < valid.size(); ++i) {
        const auto ch = static_cast<unsigned char>(valid[i]);
        // 0x100 is above every byte value, so it can mean "none" while 0 stays a control character
        // to escape.
        unsigned control = 0x100;  // none
        if (ch < 0x20 || ch == 0x7F) {
            control = ch;
        } else if (ch == 0xC2 && i + 1 < valid.size()) {
            // U+0080..U+009F, the C1 controls, are 0xC2 0x80..0x9F in UTF-8.
            const auto next = static_cast<unsigned char>(valid[i + 1]);
            if (next <= 0x9F) {
                control = next;
                ++i;
            }
        }
        if (control != 0x100) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", control);
            out += buf;
        } else if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else {
            out += static_cast<char>(ch);
        }
    }
    return out + "\"";
}

std::string Column(const std::string& text, std::size_t width) {
    return text.size() < width ? text + std::string(width - text.size(), ' ') : text + ' ';
}

std::string PromptSeconds(std::size_t samples) {
    // The cast keeps the fraction: 10000 samples at 8000 a second give "1.25 s".
    return FormatDecimal(static_cast<double>(samples) / kPromptSampleRate, 2) + " s";
}

}  // namespace parlo::cli
