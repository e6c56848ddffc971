// SPDX-License-Identifier: GPL-3.0-or-later
#include "cmdline/manual_page.h"

#include <cctype>

#include "cmdline/text_layout.h"

namespace parlo::cmdline {
namespace {

constexpr std::string_view kExitCodesLead = "Exit codes:";

std::string Upper(std::string_view text) {
    std::string upper(text);
    // toupper is undefined for negative values, which a plain char can hold for bytes outside
    // ASCII, hence the cast.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The summary as the NAME section's whatis entry: "build voice packages ...".
std::string WhatIs(std::string_view summary) {
    // Stops and spaces at the end go first, so "Build voice packages." becomes "build voice
    // packages". A text of nothing else ends up empty, which the check before text[0] allows for.
    std::string text(summary);
    while (!text.empty() && (text.back() == '.' || text.back() == ' ')) text.pop_back();
    // "Build ..." and "A virtual ..." start lower case; "USB ..." stays.
    if (!text.empty() && std::isupper(static_cast<unsigned char>(text[0])) &&
        (text.size() == 1 || !std::isupper(static_cast<unsigned char>(text[1]))))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// Accepts N, FILE and NAME=FOLDER. RoffUsage passes in an empty word where two separators meet;
// refusing it keeps empty italic markup out of the page.
bool IsArgumentName(std::string_view word) {
    if (word.empty()) return false;
    for (char c : word) {
        if (!std::isupper(static_cast<unsigned char>(c)) && c != '=' && c != '_') return false;
    }
    return true;
}

// A usage line: the command in bold, argument names in italics.
std::string RoffUsage(const CommandModel& command) {
    std::string usage = command.Usage();
    std::string out = "\\fB" + RoffText(command.path) + "\\fR";
    // Usage() begins with the path, so cutting off that many characters leaves the arguments. The
    // path is set apart because flush() would not make its words bold.
    std::string rest = usage.substr(command.path.size());
    std::string word;
    const auto flush = [&] {
        if (IsArgumentName(word)) {
            out += "\\fI" + RoffText(word) + "\\fR";
        } else if (word.starts_with("-")) {
            out += "\\fB" + RoffText(word) + "\\fR";
        } else {
            out += RoffText(word);
        }
        word.clear();
    };
    for (char c : rest) {
        // These characters end a word and are copied as they are: "[IMAGE...]" gives the bracket,
        // IMAGE in italics, three dots and the closing bracket.
        if (c == ' ' || c == '[' || c == ']' || c == '.') {
            flush();
            out += c;
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

std::string RoffOptionTag(const OptionModel& option) {
    if (option.positional)
        return "\\fI" + RoffText(option.argument) + "\\fR" + (option.repeatable ? "..." : "");
    std::string tag;
    for (const std::string& spelling : option.Spellings()) {
        if (!tag.empty()) tag += ", ";
        tag += "\\fB" + RoffText(spelling) + "\\fR";
    }
    if (!option.argument.empty())
        tag += " \\fI" + RoffText(option.argument) + "\\fR" + (option.repeatable ? " ..." : "");
    return tag;
}

void AppendBlock(std::string& out, const TextBlock& block) {
    for (const TextItem& item : block) {
        // .PP starts a paragraph. .TP takes the next line as the tag and indents what follows, so
        // the term and its text need lines of their own.
        if (item.term.empty()) {
            out += ".PP\n" + RoffText(item.text) + "\n";
        } else {
            out += ".TP\n\\fB" + RoffText(item.term) + "\\fR\n" + RoffText(item.text) + "\n";
        }
    }
}

void AppendBlocks(std::string& out, std::string_view text) {
    for (const TextBlock& block : SplitTextBlocks(text)) AppendBlock(out, block);
}

void AppendOptions(std::string& out, const std::vector<const OptionModel*>& options) {
    for (const OptionModel* option : options) {
        out += ".TP\n" + RoffOptionTag(*option) + "\n" + RoffText(option->FullDescription()) + "\n";
    }
}

// The pointers lead into `command`, which must outlive the list unchanged. Inherited options are
// left out; for a direct subcommand of the program they already stand under OPTIONS.
std::vector<const OptionModel*> ArgumentsAndOptions(const CommandModel& command) {
    std::vector<const OptionModel*> all;
    for (const OptionModel& positional : command.positionals) all.push_back(&positional);
    for (const OptionModel& option : command.options) all.push_back(&option);
    return all;
}

void AppendItems(std::string& out, std::string_view heading,
                 const std::vector<std::pair<std::string, std::string>>& items) {
    if (items.empty()) return;
    out += ".SH " + std::string(heading) + "\n";
    for (const auto& [name, text] : items)
        out += ".TP\n.B " + RoffText(name) + "\n" + RoffText(text) + "\n";
}

}  // namespace

// Works in a single pass, so the backslashes it adds are not escaped again. Font markup such as
// \fB has to be put around the result: passed through here, it would be printed as text.
std::string RoffText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            // roff may set a plain - as a typographic hyphen, which spoils options copied from the
            // page.
            out += "\\-";
        } else {
            out += c;
        }
    }
    // roff reads a line that starts with . or ' as a request. The zero-width \& in front prevents
    // that: ".nf" is written as "\&.nf" and shows as ".nf".
    if (!out.empty() && (out.front() == '.' || out.front() == '\'')) out.insert(0, "\\&");
    return out;
}

std::string WriteManualPage(const CommandModel& program, const ManualPage& page) {
    std::string out;
    out += ".\\\" Made from the command line of " + program.name +
           " when Parlo was built; edit the program, not this page.\n";
    // The fields are title, section, date, source and manual name. The empty date holds its place
    // so that the version lands in the fourth.
    out += ".TH " + RoffText(Upper(program.name)) + " 1 \"\" \"" + RoffText(page.version) +
           "\" \"User Commands\"\n";
    out +=
        ".SH NAME\n" + RoffText(program.name) + " \\- " + RoffText(WhatIs(program.summary)) + "\n";

    out += ".SH SYNOPSIS\n" + RoffUsage(program) + "\n";
    // Without .br, roff would fill the usage lines into one paragraph.
    for (const CommandModel& sub : program.subcommands) out += ".br\n" + RoffUsage(sub) + "\n";

    out += ".SH DESCRIPTION\n" + RoffText(program.summary) + "\n";
    for (const std::string& paragraph : page.description)
        out += ".PP\n" + RoffText(paragraph) + "\n";
    out += ".SH OPTIONS\n";
    AppendOptions(out, ArgumentsAndOptions(program));

    if (!program.subcommands.empty()) {
        out += ".SH COMMANDS\n";
        for (const CommandModel& sub : program.subcommands) {
            out += ".SS " + RoffText(sub.name) + "\n" + RoffUsage(sub) + "\n.PP\n" +
                   RoffText(sub.summary) + "\n";
            AppendOptions(out, ArgumentsAndOptions(sub));
            AppendBlocks(out, sub.footer);
        }
    }
    // What the help says after the options: notes under NOTES, as in the
    // help after the options, and the exit codes in a section of their own.
    std::string exitCodes;
    // Notes are gathered apart so that their heading is left out when there are none, and so that
    // the exit codes come after them wherever the footer has them.
    std::string notes;
    for (const TextBlock& block : SplitTextBlocks(program.footer)) {
        if (block.size() == 1 && block.front().term.empty() &&
            block.front().text.starts_with(kExitCodesLead)) {
            exitCodes = block.front().text;
        } else {
            AppendBlock(notes, block);
        }
    }
    if (!notes.empty()) out += ".SH NOTES\n" + notes;
    if (!exitCodes.empty()) {
        // The extra 1 skips the character after the colon: "Exit codes: 0 for success" leaves "0
        // for success".
        out += ".SH EXIT STATUS\n" + RoffText(exitCodes.substr(kExitCodesLead.size() + 1)) + "\n";
    }
    AppendItems(out, "ENVIRONMENT", page.environment);
    AppendItems(out, "FILES", page.files);
    if (!page.examples.empty()) {
        // .nf turns filling off so that the examples keep their line breaks; .fi turns it on again
        // for what follows.
        out += ".SH EXAMPLES\n.nf\n";
        for (const std::string& line : page.examples) out += RoffText(line) + "\n";
        out += ".fi\n";
    }
    if (!page.seeAlso.empty()) {
        out += ".SH SEE ALSO\n";
        for (std::size_t i = 0; i < page.seeAlso.size(); ++i) {
            const std::string& ref = page.seeAlso[i];
            const std::size_t paren = ref.find('(');
            // .BR sets its arguments in bold and roman by turns, so "parlo-cli(1)" is cut at the
            // bracket into a bold name and a roman "(1)". A comma follows each reference but the
            // last.
            out += ".BR " + RoffText(ref.substr(0, paren)) + " " + ref.substr(paren) +
                   (i + 1 < page.seeAlso.size() ? "," : "") + "\n";
        }
    }
    return out;
}

}  // namespace parlo::cmdline
