// SPDX-License-Identifier: GPL-3.0-or-later
#include "cmdline/command_line.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "base/text_encoding.h"
#include "cmdline/help_formatter.h"

namespace parlo::cmdline {
namespace {

// The innermost subcommand the parser reached.
const CLI::App& ReachedCommand(const CLI::App& app) {
    // Without a filter, get_subcommands() gives the subcommands met while parsing, not those
    // defined. The walk follows the first at each level and ends at `app` itself when no
    // subcommand was reached.
    const CLI::App* reached = &app;
    for (;;) {
        const std::vector<CLI::App*> parsed = reached->get_subcommands();
        if (parsed.empty()) return *reached;
        reached = parsed.front();
    }
}

std::string CommandPath(const CLI::App& app) {
    std::string path = app.get_name();
    for (const CLI::App* parent = app.get_parent(); parent != nullptr;
         parent = parent->get_parent())
        path = parent->get_name() + " " + path;
    return path;
}

std::vector<std::string> SubcommandNames(const CLI::App& app) {
    std::vector<std::string> names;
    // With a filter the call covers defined subcommands, parsed or not. CLI11 keeps option groups
    // as subcommands without a name, so those are left out; DescribeCommand filters the same way,
    // which keeps suggestions in step with the help.
    for (const CLI::App* sub : app.get_subcommands(
             [](const CLI::App* s) { return !s->get_name().empty() && !s->get_disabled(); }))
        names.push_back(sub->get_name());
    return names;
}

// The first word of the command line that is neither an option nor the value
// of one: where a program with subcommands expects the command.
std::optional<std::string> FirstWord(const CLI::App& app, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            return i + 1 < argc ? std::optional<std::string>(argv[i + 1]) : std::nullopt;
        if (arg.size() > 1 && arg.front() == '-') {
            // "--port=5" is looked up as "--port" and holds its value already, while "--port 5"
            // must also skip the 5, or that would be taken for the command. Flags have type size 0
            // and skip nothing; an unknown option is passed over alone.
            const CLI::Option* option = app.get_option_no_throw(arg.substr(0, arg.find('=')));
            if (option != nullptr && option->get_type_size() != 0 &&
                arg.find('=') == std::string::npos)
                ++i;  // its value
            continue;
        }
        return arg;
    }
    return std::nullopt;
}

// Optimal string alignment distance: insertions, deletions, changes and
// swaps of neighbours each count one.
std::size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the cost of turning the first i characters of `a` into the first j of `b`. Row 0
    // and column 0 are pure insertions and deletions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            // For "covnert" and "convert", i = j = 4 finds v and n crossed, so the cost is d[2][2]
            // + 1 = 1 instead of the 2 that two changes would take.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::string VersionNumbers() {
    return std::string(PARLO_PACKAGE_VERSION) + " (" + PARLO_PROGRAM_VERSION + ")";
}

std::string VersionLine(std::string_view program) {
    return std::string(program) + " " + VersionNumbers();
}

// Call this before adding subcommands: CLI11 hands the formatter and the help flag down to a
// subcommand at the moment it is created.
void SetUpCommandLine(CLI::App& app, std::string_view program) {
    app.name(std::string(program));
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_help_flag("-h,--help", "Print this help and exit");
    app.set_version_flag("-V,--version", VersionLine(program), "Print the version and exit");
}

std::optional<int> ParseCommandLine(CLI::App& app, int argc, const char* const* argv,
                                    std::ostream& out, std::ostream& err) {
    // CLI11 reports help and version requests by throwing. Those exception types derive from
    // ParseError, so their handlers have to come first, or --help would end as a usage error.
    try {
        app.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::CallForHelp&) {
        // help() passes on to the subcommand that was parsed, so "parlo-cli convert --help" prints
        // the help of convert.
        out << app.help();
    } catch (const CLI::CallForAllHelp&) {
        out << app.help();
    } catch (const CLI::CallForVersion& version) {
        out << version.what() << '\n';
    } catch (const CLI::ParseError& error) {
        ExplainUsageError(app, error, argc, argv, err);
        return kExitUsage;
    }
    out.flush();
    return kExitOk;
}

void ExplainUsageError(const CLI::App& app, const CLI::Error& error, int argc,
                       const char* const* argv, std::ostream& err) {
    const CLI::App& reached = ReachedCommand(app);
    const std::string path = CommandPath(reached);
    std::string reason = error.what();
    const std::vector<std::string> commands = SubcommandNames(app);
    // The parser's reason is replaced just while no subcommand was reached. A first word that is a
    // known command keeps it too, as the mistake then lies elsewhere.
    if (&reached == &app && !commands.empty()) {
        const std::optional<std::string> word = FirstWord(app, argc, argv);
        if (!word) {
            if (reason.find("subcommand") != std::string::npos) reason = "a command is required";
        } else if (std::find(commands.begin(), commands.end(), *word) == commands.end()) {
            reason = UnknownCommandReason(app, *word);
        }
    }
    PrintUsageError(path, reason, err);
}

std::string UnknownCommandReason(const CLI::App& app, std::string_view word) {
    std::string reason = "'" + std::string(word) + "' is not a command";
    if (const auto nearest = NearestName(word, SubcommandNames(app)))
        return reason + ". Did you mean '" + *nearest + "'?";
    return reason;
}

void PrintUsageError(std::string_view command, std::string_view reason, std::ostream& err) {
    err << EscapeForTerminal(std::string(command) + ": " + std::string(reason)) << '\n'
        << "Try '" << command << " --help' for more information.\n";
    err.flush();
}

std::optional<std::string> NearestName(std::string_view word, std::span<const std::string> names) {
    std::optional<std::string> nearest;
    std::size_t best = 0;
    // Two slips are allowed in a long word, one in a short one.
    const std::size_t allowed = word.size() >= 5 ? 2 : 1;
    for (const std::string& name : names) {
        const std::size_t distance = EditDistance(word, name);
        // A word of 7 letters may be 2 off, one of 4 letters 1 off. On a tie the strict < keeps
        // the name listed first.
        if (distance <= allowed && (!nearest || distance < best)) {
            nearest = name;
            best = distance;
        }
    }
    // An empty word stops here, since it is the start of any name.
    if (nearest || word.empty()) return nearest;
    // The start of a single name.
    for (const std::string& name : names) {
        if (!name.starts_with(word)) continue;
        // "conv" is 3 away from "convert", too far for the loop above, but is accepted as its
        // start. A second name that begins the same way makes the word ambiguous, so nothing is
        // suggested.
        if (nearest) return std::nullopt;
        nearest = name;
    }
    return nearest;
}

}  // namespace parlo::cmdline
