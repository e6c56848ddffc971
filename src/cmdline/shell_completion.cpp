// SPDX-License-Identifier: GPL-3.0-or-later
#include "cmdline/shell_completion.h"

#include <algorithm>

namespace parlo::cmdline {
namespace {

// Turns the CommandModel of a program into completion scripts, held in strings, with one writer
// each for bash, zsh and fish. Each writer walks the options, subcommands and positionals, and
// BashValues, ZshAction or FishValues turns the kind of an argument into that shell's way of
// offering values. `program` is handed down beside the command at hand because a kCommand value
// lists the program's subcommands. The helpers ahead of the bash part are shared, and nothing is
// kept from one call to the next.
constexpr const char* kMadeFrom =
    "# Made from the program's command line when Parlo was built; edit the program, not this "
    "file.\n";

std::string Join(const std::vector<std::string>& words, std::string_view separator) {
    std::string joined;
    for (const std::string& word : words) {
        // The test looks at the text so far, not at the position, so empty words at the start
        // leave no separator behind.
        if (!joined.empty()) joined += separator;
        joined += word;
    }
    return joined;
}

// A description as a completion menu shows it: up to its first remark in
// brackets or after a semicolon.
std::string MenuText(std::string_view description) {
    constexpr std::size_t kShortest = 12;
    std::size_t end = description.size();
    for (std::string_view mark : {" (", "; "}) {
        const std::size_t at = description.find(mark);
        // Only the first place of each mark counts, and one less than 12 bytes in is ignored so
        // that the menu text keeps some substance. "Folder of the prompts (WAV); optional" has
        // marks at 21 and 27 and becomes "Folder of the prompts".
        if (at != std::string_view::npos && at >= kShortest) end = std::min(end, at);
    }
    return std::string(description.substr(0, end));
}

// Whether the subcommands of `program` accept `option` too.
bool IsInherited(const OptionModel& option, const CommandModel& program) {
    if (program.subcommands.empty()) return false;
    // The first subcommand stands for all of them, so the answer holds only while every subcommand
    // inherits the same options. Options match by their whole list of spellings; sharing just one
    // is not enough.
    for (const OptionModel& other : program.subcommands.front().inherited) {
        if (other.Spellings() == option.Spellings()) return true;
    }
    return false;
}

std::string FunctionName(std::string_view program) {
    std::string name = "_";
    // Only dashes are replaced: "parlo-cli" gives "_parlo_cli".
    for (char c : program) name += (c == '-') ? '_' : c;
    return name;
}

std::vector<std::string> CommandNames(const CommandModel& program) {
    std::vector<std::string> names;
    for (const CommandModel& sub : program.subcommands) names.push_back(sub.name);
    return names;
}

// Every option that may be given with a command: its own and those of the
// program it may be followed by.
std::vector<const OptionModel*> OptionsOf(const CommandModel& command) {
    // The pointers lead into the lists of `command`, which must outlive the result and stay
    // unchanged. Its own options come before the inherited ones.
    std::vector<const OptionModel*> options;
    for (const auto* list : {&command.options, &command.inherited}) {
        for (const OptionModel& option : *list) options.push_back(&option);
    }
    return options;
}

std::vector<std::string> SpellingsOf(const std::vector<const OptionModel*>& options) {
    std::vector<std::string> spellings;
    for (const OptionModel* option : options) {
        for (const std::string& spelling : option->Spellings()) spellings.push_back(spelling);
    }
    return spellings;
}

// ---- bash

std::string BashValues(const OptionModel& value, const CommandModel& program) {
    // The result is one line of shell that fits in a case arm and sets COMPREPLY.
    switch (value.kind) {
        case ArgumentKind::kFile:
            // With `filenames` set, readline quotes special characters in the results and marks
            // folders with a slash. mapfile takes one candidate per line, so a name with blanks
            // stays whole.
            return "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- "
                   "\"$cur\")";
        case ArgumentKind::kFolder:
            return "compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -d -- "
                   "\"$cur\")";
        case ArgumentKind::kChoice:
            return "mapfile -t COMPREPLY < <(compgen -W \"" + Join(value.choices, " ") +
                   "\" -- \"$cur\")";
        case ArgumentKind::kCommand:
            return "mapfile -t COMPREPLY < <(compgen -W \"" + Join(CommandNames(program), " ") +
                   "\" -- \"$cur\")";
        case ArgumentKind::kNone:
            break;
    }
    // An empty COMPREPLY offers nothing, which suits a value that cannot be guessed.
    return "COMPREPLY=()";
}

// The case pattern of a command: "" for the program itself.
std::string BashCommandPattern(const CommandModel& command, const CommandModel& program) {
    // The program is told apart by its address, so both arguments must refer to the caller's own
    // model; a copy of the program would be taken for a subcommand. The pattern "" matches while
    // the script's `command` is still empty.
    return &command == &program ? "\"\"" : command.name;
}

}  // namespace

std::string WriteBashCompletion(const CommandModel& program) {
    std::vector<const CommandModel*> commands{&program};
    for (const CommandModel& sub : program.subcommands) commands.push_back(&sub);
    const std::string function = FunctionName(program.name);

    std::string out = "# bash completion for " + program.name + "\n" + kMadeFrom + "\n" + function +
                      "()\n{\n" +
                      "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n" +
                      "    local command=\"\" i\n";
    if (!program.subcommands.empty()) {
        // The command is the first word naming one; values of the program's
        // options before it are skipped.
        std::vector<std::string> valueSpellings;
        for (const OptionModel& option : program.options) {
            if (!option.argument.empty()) {
                for (const std::string& spelling : option.Spellings())
                    valueSpellings.push_back(spelling);
            }
        }
        // The loop stops before COMP_CWORD, so the word being typed is not taken for the command.
        // If --opt takes a value, "--opt read write" skips "read" and settles on "write".
        out += "    for ((i = 1; i < COMP_CWORD; i++)); do\n        case ${COMP_WORDS[i]} in\n";
        // Without any spelling the arm would have no pattern, which bash rejects as a syntax
        // error.
        if (!valueSpellings.empty())
            out += "            " + Join(valueSpellings, "|") + ") ((i++)) ;;\n";
        out += "            " + Join(CommandNames(program), "|") +
               ") command=${COMP_WORDS[i]}; break ;;\n        esac\n    done\n";
    }

    // The value of the option before the word being completed. An option
    // the subcommands inherit has one arm for all of them.
    std::string valueArms;
    for (const CommandModel* command : commands) {
        // Only the command's own options are walked here. The inherited ones are covered by the
        // program's arms, whose pattern then accepts any command.
        for (const OptionModel& option : command->options) {
            if (option.argument.empty()) continue;
            // The pattern is matched against "$command:$prev": an option --port of the subcommand
            // read gives "read:--port", and one of the program itself gives ":--port".
            std::string prefix = "\"" + (command == &program ? "" : command->name) + ":";
            // The star stands outside the quotes so that bash reads it as a wildcard: *":--port"
            // matches both ":--port" and "read:--port".
            if (command == &program && IsInherited(option, program)) prefix = "*\":";
            std::vector<std::string> patterns;
            for (const std::string& spelling : option.Spellings())
                patterns.push_back(prefix + spelling + "\"");
            // The return keeps the option and positional code further down from replacing the
            // values just offered.
            valueArms += "        " + Join(patterns, "|") + ")\n            " +
                         BashValues(option, program) + "\n            return ;;\n";
        }
    }
    // This comes before the test for a leading dash, so a value that starts with a dash is still
    // completed as a value.
    if (!valueArms.empty()) out += "    case \"$command:$prev\" in\n" + valueArms + "    esac\n";

    out += "    if [[ $cur == -* ]]; then\n        case $command in\n";
    for (const CommandModel* command : commands) {
        out += "            " + BashCommandPattern(*command, program) +
               ") mapfile -t COMPREPLY < <(compgen -W \"" +
               Join(SpellingsOf(OptionsOf(*command)), " ") + "\" -- \"$cur\") ;;\n";
    }
    out += "        esac\n        return\n    fi\n    case $command in\n";
    for (const CommandModel* command : commands) {
        // A command with subcommands offers their names; otherwise the first positional decides
        // the values at every position. With neither, nothing is offered.
        std::string values = "COMPREPLY=()";
        if (!command->subcommands.empty()) {
            // This option exists only to carry the kind; BashValues reads nothing else of it for
            // kCommand.
            OptionModel pick;
            pick.kind = ArgumentKind::kCommand;
            values = BashValues(pick, program);
        } else if (!command->positionals.empty()) {
            values = BashValues(command->positionals.front(), program);
        }
        out += "        " + BashCommandPattern(*command, program) + ") " + values + " ;;\n";
    }
    out += "    esac\n}\ncomplete -F " + function + " " + program.name + "\n";
    return out;
}

// ---- zsh

namespace {

// Text inside a single-quoted zsh word.
std::string ZshQuoted(std::string_view text) {
    std::string out;
    for (char c : text) {
        // A quote cannot be escaped inside single quotes, so the word is closed, an escaped quote
        // added and the word opened again: it's becomes it'\''s. The caller supplies the outer
        // quotes.
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out;
}

// An explanation in brackets of an _arguments spec.
std::string ZshExplanation(std::string_view text) {
    std::string out;
    for (char c : text) {
        // The escapes for _arguments go in before the quoting for the shell, because the shell
        // takes its quotes off first. In the other order the backslash that ZshQuoted adds would
        // be doubled.
        if (c == '[' || c == ']' || c == '\\') out += '\\';
        out += c;
    }
    return ZshQuoted(out);
}

std::string ZshAction(const OptionModel& value, const CommandModel& program) {
    switch (value.kind) {
        case ArgumentKind::kFile:
            return "_files";
        case ArgumentKind::kFolder:
            return "_files -/";
        case ArgumentKind::kChoice:
            return "(" + Join(value.choices, " ") + ")";
        case ArgumentKind::kCommand:
            return "(" + Join(CommandNames(program), " ") + ")";
        case ArgumentKind::kNone:
            break;
    }
    // A single blank as the action makes _arguments show the message for the value without
    // offering matches.
    return " ";
}

// Two spellings -o and --output with a file argument FILE give '(-o
// --output)'{-o,--output}'[text]:FILE:_files'. The option must have at least one spelling, since
// front() is taken without a check.
std::string ZshOptionSpec(const OptionModel& option, const CommandModel& program) {
    const std::vector<std::string> spellings = option.Spellings();
    std::string spec;
    if (option.repeatable) {
        // The star lets the option be offered again after its first use. The list in parentheses
        // does the reverse: once one spelling is given, the others are no longer offered.
        spec = "'*'";
    } else if (spellings.size() > 1) {
        spec = "'(" + Join(spellings, " ") + ")'";
    }
    // The braces stand outside the quotes so that zsh expands them into one spec per spelling.
    spec += spellings.size() > 1 ? "{" + Join(spellings, ",") + "}" : spellings.front();
    spec += "'[" + ZshExplanation(MenuText(option.description)) + "]";
    if (!option.argument.empty())
        spec += ":" + ZshQuoted(option.argument) + ":" + ZshQuoted(ZshAction(option, program));
    return spec + "'";
}

std::string ZshPositionalSpec(const OptionModel& positional, std::size_t index,
                              const CommandModel& program) {
    std::string spec = "'";
    if (positional.repeatable) {
        spec += "*:";
    } else {
        // zsh counts positions from 1, and a second colon marks an optional one: index 1, not
        // required, with a file argument FILE gives '2::FILE:_files'. A repeatable positional
        // takes a star instead and covers all the remaining words.
        spec += std::to_string(index + 1) + (positional.required ? ":" : "::");
    }
    return spec + ZshQuoted(positional.argument) + ":" + ZshQuoted(ZshAction(positional, program)) +
           "'";
}

std::string ZshArguments(const CommandModel& command, const CommandModel& program,
                         std::string_view indent, const std::vector<std::string>& extra) {
    std::vector<std::string> specs;
    for (const OptionModel* option : OptionsOf(command))
        specs.push_back(ZshOptionSpec(*option, program));
    for (std::size_t i = 0; i < command.positionals.size(); ++i)
        specs.push_back(ZshPositionalSpec(command.positionals[i], i, program));
    specs.insert(specs.end(), extra.begin(), extra.end());
    // -s allows single-letter options to be joined in one word, and -S stops offering options
    // after a bare "--".
    std::string out = std::string(indent) + "_arguments -s -S";
    // The extra specs use "->state" actions, after which the caller goes on completing; -C lets
    // _arguments adjust curcontext for that, which is why the function makes it local.
    if (!extra.empty()) out += " -C";
    for (const std::string& spec : specs) out += " \\\n" + std::string(indent) + "    " + spec;
    // The generated function starts with ret=1, so it reports success only if some call like this
    // one found matches.
    return out + " && ret=0\n";
}

}  // namespace

std::string WriteZshCompletion(const CommandModel& program) {
    const std::string function = FunctionName(program.name);
    std::string out = "#compdef " + program.name + "\n" + kMadeFrom + "\n" + function + "() {\n" +
                      "    local curcontext=$curcontext state line ret=1\n" +
                      "    typeset -A opt_args\n";
    if (program.subcommands.empty()) {
        out += ZshArguments(program, program, "    ", {});
        // The last line calls the function because zsh autoloads the file as the function's body:
        // the first completion defines the function and must then run it too.
        return out + "    return ret\n}\n\n" + function + " \"$@\"\n";
    }
    // The first word leads to the state `command` and the words after it to `argument`. The double
    // colon after the star narrows $words to those remaining words, so $words[1] is the subcommand
    // in the case below.
    out += ZshArguments(program, program, "    ",
                        {"'1:command:->command'", "'*::argument:->argument'"});
    out +=
        "    case $state in\n        command)\n            local -a commands\n"
        "            commands=(\n";
    for (const CommandModel& sub : program.subcommands) {
        // _describe reads each entry as a name, a colon and the text shown beside it.
        out += "                '" + ZshQuoted(sub.name) + ":" + ZshQuoted(MenuText(sub.summary)) +
               "'\n";
    }
    // The last parts of the context are replaced by the program and subcommand, so that zsh styles
    // can be set for each subcommand.
    out += "            )\n            _describe -t commands '" + ZshQuoted(program.name) +
           " command' commands && ret=0\n            ;;\n        argument)\n"
           "            curcontext=${curcontext%:*:*}:" +
           program.name + "-$words[1]:\n            case $words[1] in\n";
    for (const CommandModel& sub : program.subcommands) {
        // Positionals are numbered from 1 again here, since the narrowed $words begins with the
        // subcommand. No extra specs are passed, so there is no further state to handle.
        out += "                " + sub.name + ")\n" +
               ZshArguments(sub, program, "                    ", {}) + "                    ;;\n";
    }
    out += "            esac\n            ;;\n    esac\n    return ret\n}\n\n" + function +
           " \"$@\"\n";
    return out;
}

// ---- fish

namespace {

std::string FishQuoted(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        // Backslash and single quote are the characters fish treats specially inside single
        // quotes. Unlike ZshQuoted, the result includes the outer quotes.
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out + "'";
}

// -f keeps file names out of the menu and -F brings them back where another line has turned them
// off. The parentheses for folders are quoted so that fish runs the function when completing, not
// while loading the script.
std::string FishValues(const OptionModel& value, const CommandModel& program) {
    switch (value.kind) {
        case ArgumentKind::kFile:
            return "-F";
        case ArgumentKind::kFolder:
            return "-f -a '(__fish_complete_directories)'";
        case ArgumentKind::kChoice:
            return "-f -a " + FishQuoted(Join(value.choices, " "));
        case ArgumentKind::kCommand:
            return "-f -a " + FishQuoted(Join(CommandNames(program), " "));
        case ArgumentKind::kNone:
            break;
    }
    return "-f";
}

std::string FishOption(const std::string& prefix, const OptionModel& option,
                       const CommandModel& program) {
    std::string line = prefix;
    // fish expects the names after -s and -l without their dashes, so Spellings() is not used
    // here.
    for (const std::string& name : option.shortNames) line += " -s " + name;
    for (const std::string& name : option.longNames) line += " -l " + name;
    // -r says that a value must follow, so the word after the option is completed as its value.
    if (!option.argument.empty()) line += " -r " + FishValues(option, program);
    return line + " -d " + FishQuoted(MenuText(option.description)) + "\n";
}

}  // namespace

std::string WriteFishCompletion(const CommandModel& program) {
    const std::string complete = "complete -c " + program.name;
    std::string out = "# fish completion for " + program.name + "\n" + kMadeFrom + "\n";
    // fish offers file names unless told otherwise, so the general -f line is left out when the
    // program has no subcommands and its first positional is a file.
    const bool filesFirst = program.subcommands.empty() && !program.positionals.empty() &&
                            program.positionals.front().kind == ArgumentKind::kFile;
    if (!filesFirst) out += complete + " -f\n";
    if (program.subcommands.empty()) {
        for (const OptionModel& option : program.options)
            out += FishOption(complete, option, program);
        return out;
    }

    out += "set -l commands " + Join(CommandNames(program), " ") + "\n";
    // The double quotes let fish put the names in while the script loads. $commands is local to
    // the script and would be gone by the time the condition is tested.
    const std::string noCommand = " -n \"not __fish_seen_subcommand_from $commands\"";
    for (const CommandModel& sub : program.subcommands) {
        out += complete + noCommand + " -a " + sub.name + " -d " +
               FishQuoted(MenuText(sub.summary)) + "\n";
    }
    // Options the subcommands inherit may stand anywhere; the others only
    // before a subcommand.
    for (const OptionModel& option : program.options)
        out += FishOption(IsInherited(option, program) ? complete : complete + noCommand, option,
                          program);
    for (const CommandModel& sub : program.subcommands) {
        const std::string when =
            complete + " -n " + FishQuoted("__fish_seen_subcommand_from " + sub.name);
        // Inherited options are not repeated here, as the program's lines above already offer them
        // without a condition.
        for (const OptionModel& option : sub.options) out += FishOption(when, option, program);
        // Only the first positional is described. One of kind kNone needs no line, because the
        // general -f already keeps file names away.
        if (!sub.positionals.empty() && sub.positionals.front().kind != ArgumentKind::kNone)
            out += when + " " + FishValues(sub.positionals.front(), program) + "\n";
    }
    return out;
}

}  // namespace parlo::cmdline
