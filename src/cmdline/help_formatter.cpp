// SPDX-License-Identifier: GPL-3.0-or-later
#include "cmdline/help_formatter.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

#include "cmdline/command_model.h"
#include "cmdline/text_layout.h"

namespace parlo::cmdline {
namespace {

constexpr std::size_t kIndent = 2;
constexpr std::size_t kGap = 2;
// A floor for the description column: on a very narrow width the text runs past the edge rather
// than being squeezed into a few columns.
constexpr std::size_t kMinDescriptionWidth = 24;

// Two columns: the name on the left, the description filled to the right of
// it; a name wider than its column puts the description on the next line.
class TwoColumns {
public:
    void Add(std::string name, std::string description) {
        m_rows.push_back({std::move(name), std::move(description)});
    }
    bool Empty() const { return m_rows.empty(); }

    // The left column is as wide as the widest name needs, but at most a
    // third of the width.
    std::size_t NameColumn(std::size_t width) const {
        // At width 80 a widest name of 14 gives 2 + 14 + 2 = 18. A widest name of 30 would need 34
        // and is capped at 80 / 3 = 26.
        std::size_t widest = 0;
        for (const auto& [name, description] : m_rows)
            widest = std::max(widest, DisplayColumns(name));
        return std::min(kIndent + widest + kGap, width / 3);
    }

    void AppendTo(std::string& out, std::size_t nameColumn, std::size_t width) const {
        // The comparison guards the unsigned subtraction. Width 80 with a name column of 26 leaves
        // 54; width 30 with a column of 10 would leave 20, so 24 is used.
        const std::size_t descriptionWidth =
            std::max(kMinDescriptionWidth, width > nameColumn ? width - nameColumn : 0);
        const std::string pad(nameColumn, ' ');
        for (const auto& [name, description] : m_rows) {
            std::string line = std::string(kIndent, ' ') + name;
            std::vector<std::string> words = WrapWords(description, descriptionWidth);
            std::size_t next = 0;
            // In a column of 26, a name of up to 22 shares its line with the start of the
            // description. A wider one stands alone and `next` stays 0, so the loop below prints
            // the whole description under it.
            if (DisplayColumns(line) + kGap > nameColumn) {
                out += line + '\n';
            } else if (!words.empty()) {
                line += std::string(nameColumn - DisplayColumns(line), ' ') + words[next++];
                out += line + '\n';
            } else {
                out += line + '\n';
            }
            for (; next < words.size(); ++next) out += pad + words[next] + '\n';
        }
    }

private:
    std::vector<std::pair<std::string, std::string>> m_rows;
};

// The paragraphs of a text filled to `width`, its tables in two columns, a
// blank line between blocks.
void AppendText(std::string& out, std::string_view text, std::size_t width) {
    bool first = true;
    for (const TextBlock& block : SplitTextBlocks(text)) {
        if (!first) out += '\n';
        first = false;
        TwoColumns rows;
        // Rows are held back until a run of terms ends, because the column depends on the widest
        // of them. The reset keeps printed rows from coming out again, and flushing an empty run
        // adds nothing.
        const auto flushRows = [&] {
            rows.AppendTo(out, rows.NameColumn(width), width);
            rows = TwoColumns();
        };
        for (const TextItem& item : block) {
            if (!item.term.empty()) {
                rows.Add(item.term, item.text);
                continue;
            }
            flushRows();
            for (const std::string& line : WrapWords(item.text, width)) out += line + '\n';
        }
        // A block that ends in a table still has its rows waiting.
        flushRows();
    }
}

std::string OptionName(const OptionModel& option) {
    if (option.positional) return option.argument + (option.repeatable ? "..." : "");
    std::string name = option.Names();
    if (!option.argument.empty()) name += " " + option.argument + (option.repeatable ? " ..." : "");
    return name;
}

}  // namespace

std::size_t TerminalWidth(int fd) {
    constexpr std::size_t kNoTerminal = 80;
    constexpr std::size_t kNarrowest = 40;
    winsize size{};
    // A terminal that reports 0 columns does not know its size, so it gets the same 80 as output
    // that goes to a file or a pipe.
    if (::isatty(fd) == 0 || ::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return kNoTerminal;
    return std::max<std::size_t>(size.ws_col, kNarrowest);
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string /*name*/,
                                     CLI::AppFormatMode /*mode*/) const {
    // A width given to the constructor wins. The terminal is measured on standard output at each
    // call, so a window resized between two calls is taken into account.
    const std::size_t width = m_width.value_or(TerminalWidth(STDOUT_FILENO));
    const CommandModel command = DescribeCommand(*app);
    std::string out;
    // AppendText puts blank lines between blocks, not before the first, so each later section adds
    // its own leading newline.
    AppendText(out, "Usage: " + command.Usage(), width);
    if (!command.summary.empty()) {
        out += '\n';
        AppendText(out, command.summary, width);
    }

    TwoColumns arguments, options, commands;
    for (const OptionModel& positional : command.positionals)
        arguments.Add(OptionName(positional), positional.FullDescription());
    // Inherited options follow the command's own under one heading, as both can be typed after the
    // command.
    for (const auto* list : {&command.options, &command.inherited}) {
        for (const OptionModel& option : *list)
            options.Add(OptionName(option), option.FullDescription());
    }
    for (const CommandModel& sub : command.subcommands) commands.Add(sub.name, sub.summary);
    // One left column for all three lists, so that they line up.
    const std::size_t nameColumn = std::max(
        {arguments.NameColumn(width), options.NameColumn(width), commands.NameColumn(width)});
    for (const auto& [heading, rows] :
         {std::pair{"Arguments:", &arguments}, {"Options:", &options}, {"Commands:", &commands}}) {
        if (rows->Empty()) continue;
        out += std::string("\n") + heading + '\n';
        rows->AppendTo(out, nameColumn, width);
    }
    if (!command.footer.empty()) {
        out += '\n';
        AppendText(out, command.footer, width);
    }
    return out;
}

}  // namespace parlo::cmdline
