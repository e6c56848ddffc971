// SPDX-License-Identifier: GPL-3.0-or-later
#include "cmdline/command_model.h"

#include <CLI/CLI.hpp>

namespace parlo::cmdline {
namespace {

struct ArgumentName {
    std::string_view name;
    ArgumentKind kind;
};

// Every argument name the three programs use. A new kind of value gets a
// name here first, with what a shell should complete for it.
constexpr ArgumentName kArgumentNames[] = {
    {"FILE", ArgumentKind::kFile},        {"PROJECT", ArgumentKind::kFile},
    {"IMAGE", ArgumentKind::kFile},       {"BACKUP", ArgumentKind::kFile},
    {"AUDIO", ArgumentKind::kFile},       {"FOLDER", ArgumentKind::kFolder},
    {"NAME=FOLDER", ArgumentKind::kNone}, {"LANGUAGE", ArgumentKind::kNone},
    {"PORT", ArgumentKind::kNone},        {"N", ArgumentKind::kNone},
    {"VERSION", ArgumentKind::kNone},     {"MODEL", ArgumentKind::kNone},
    {"FAULT", ArgumentKind::kNone},       {"SPEED", ArgumentKind::kChoice},
    {"TIMING", ArgumentKind::kChoice},    {"COMMAND", ArgumentKind::kCommand},
    {"SERIAL", ArgumentKind::kNone},      {"USBPATH", ArgumentKind::kNone},
    {"RADIO", ArgumentKind::kNone},
};

// n separators give n + 1 parts, empty ones included, and an empty text gives one empty part. The
// result has at least one element, so DescribeOption can take parts.front() without a check.
std::vector<std::string> SplitOn(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

std::string JoinWith(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (const std::string& part : parts) {
        if (!joined.empty()) joined += separator;
        joined += part;
    }
    return joined;
}

// The spelling an option is named by in a note: its first long name.
std::string NoteName(const CLI::Option& option) {
    if (!option.get_lnames().empty()) return "--" + option.get_lnames().front();
    if (!option.get_snames().empty()) return "-" + option.get_snames().front();
    return option.get_name(true, false);
}

// CLI11 keeps an unlimited count as a very large maximum, so a vector option counts as repeatable,
// as does one limited to 3 values.
bool IsRepeatable(const CLI::Option& option) {
    return option.get_expected_max() >= CLI::detail::expected_max_vector_size ||
           option.get_expected_max() > 1;
}

}  // namespace

// The match is exact and case sensitive. An empty result means the name is not in the table; a
// known name with nothing to complete, such as PORT, gives kNone instead.
std::optional<ArgumentKind> ArgumentKindOf(std::string_view argumentName) {
    for (const ArgumentName& known : kArgumentNames) {
        if (known.name == argumentName) return known.kind;
    }
    return std::nullopt;
}

std::vector<std::string> ArgumentNames() {
    std::vector<std::string> names;
    for (const ArgumentName& known : kArgumentNames) names.emplace_back(known.name);
    return names;
}

std::string OptionModel::Names() const {
    if (positional) return argument;
    return JoinWith(Spellings(), ", ");
}

// Short spellings come first, which is why Usage() shows -o for a required option that has both -o
// and --output. A positional gives an empty list.
std::vector<std::string> OptionModel::Spellings() const {
    std::vector<std::string> spellings;
    for (const std::string& name : shortNames) spellings.push_back("-" + name);
    for (const std::string& name : longNames) spellings.push_back("--" + name);
    return spellings;
}

// The description "The port" with the notes "required" and "default: 5" gives "The port (required;
// default: 5)". Without a description the bracket comes first, with no space before it.
std::string OptionModel::FullDescription() const {
    if (notes.empty()) return description;
    return description + (description.empty() ? "(" : " (") + JoinWith(notes, "; ") + ")";
}

std::string CommandModel::Usage() const {
    // A required -o FILE and an optional, repeatable IMAGE give "parlo-cli convert [OPTIONS] -o
    // FILE [IMAGE...]". Inherited options do not show up here.
    std::string usage = path;
    if (!options.empty()) usage += " [OPTIONS]";
    // Options that must be given are shown as such.
    for (const OptionModel& option : options) {
        if (!option.required) continue;
        // front() needs a spelling to exist. DescribeCommand sees to that by sending an argument
        // with neither a short nor a long name to `positionals`.
        usage += " " + option.Spellings().front();
        if (!option.argument.empty()) usage += " " + option.argument;
    }
    for (const OptionModel& positional : positionals) {
        const std::string shown = positional.argument + (positional.repeatable ? "..." : "");
        usage += " " + (positional.required ? shown : "[" + shown + "]");
    }
    if (!subcommands.empty()) usage += commandRequired ? " COMMAND" : " [COMMAND]";
    return usage;
}

// Looks at direct subcommands, not deeper ones. The pointer leads into the `subcommands` vector,
// so it holds until that vector changes or the model is destroyed.
const CommandModel* CommandModel::FindSubcommand(std::string_view sub) const {
    for (const CommandModel& command : subcommands) {
        if (command.name == sub) return &command;
    }
    return nullptr;
}

OptionModel DescribeOption(const CLI::Option& option) {
    OptionModel model;
    model.shortNames = option.get_snames();
    model.longNames = option.get_lnames();
    // An option that has a dashed name as well as a positional one is described as a named option.
    model.positional =
        option.get_positional() && model.shortNames.empty() && model.longNames.empty();
    model.description = option.get_description();
    model.required = option.get_required();
    model.repeatable = IsRepeatable(option);
    if (model.positional) {
        model.argument = option.get_name(true, false);
    } else if (option.get_type_size() != 0) {
        // The type name is the argument's name, then ":" and what each
        // validator says of the value; a set of choices reads "{a,b}".
        const std::vector<std::string> parts = SplitOn(option.get_type_name(), ':');
        // "SPEED:{slow,fast}" splits into "SPEED" and "{slow,fast}". The first part becomes the
        // argument; taking the braces off the second and splitting at the comma gives the choices
        // slow and fast.
        model.argument = parts.front();
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const std::string& part = parts[i];
            if (part.size() >= 2 && part.front() == '{' && part.back() == '}')
                model.choices = SplitOn(std::string_view(part).substr(1, part.size() - 2), ',');
        }
    }
    model.kind = model.argument.empty()
                     ? ArgumentKind::kNone
                     : ArgumentKindOf(model.argument).value_or(ArgumentKind::kNone);
    // Choices override the kind found in the table, so even an argument whose name is not listed
    // there completes as a choice.
    if (!model.choices.empty()) {
        model.kind = ArgumentKind::kChoice;
        model.notes.push_back("one of: " + JoinWith(model.choices, ", "));
    }
    // Usage() shows a required positional by leaving off its brackets, so the note is kept for
    // named options.
    if (!model.positional && model.required) model.notes.push_back("required");
    if (!option.get_default_str().empty())
        model.notes.push_back("default: " + option.get_default_str());
    for (const CLI::Option* other : option.get_needs())
        model.notes.push_back("needs " + NoteName(*other));
    // CLI11 records an exclusion on both options, so each of the two gets this note; a need is
    // recorded on the option that has it.
    for (const CLI::Option* other : option.get_excludes())
        model.notes.push_back("not with " + NoteName(*other));
    return model;
}

CommandModel DescribeCommand(const CLI::App& app) {
    CommandModel command;
    command.name = app.get_name();
    command.path = app.get_name();
    // Climbing to the root gives the full path even when the call starts at a subcommand, as it
    // does in the recursion below.
    for (const CLI::App* parent = app.get_parent(); parent != nullptr;
         parent = parent->get_parent())
        command.path = parent->get_name() + " " + command.path;
    command.summary = app.get_description();
    command.footer = app.get_footer();
    command.commandRequired = app.get_require_subcommand_min() > 0;
    for (const CLI::Option* option : app.get_options()) {
        OptionModel model = DescribeOption(*option);
        (model.positional ? command.positionals : command.options).push_back(std::move(model));
    }
    for (const CLI::App* sub : app.get_subcommands(
             [](const CLI::App* s) { return !s->get_name().empty() && !s->get_disabled(); })) {
        CommandModel subcommand = DescribeCommand(*sub);
        // With fallthrough, an option the subcommand does not know goes up to its parent, so the
        // parent's options are listed for it too. The help and version flags are skipped, as are
        // positionals. The copy reaches one level up, not to grandparents.
        if (sub->get_fallthrough()) {
            for (const CLI::Option* option : app.get_options()) {
                if (option == app.get_help_ptr() || option == app.get_version_ptr() ||
                    option->get_positional())
                    continue;
                subcommand.inherited.push_back(DescribeOption(*option));
            }
        }
        command.subcommands.push_back(std::move(subcommand));
    }
    return command;
}

}  // namespace parlo::cmdline
