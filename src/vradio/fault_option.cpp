// SPDX-License-Identifier: GPL-3.0-or-later
#include "vradio/fault_option.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace parlo::vradio {
namespace {

// Turns the text of one --fail argument into a Fault and produces the help that explains the
// choices. ParseFault splits the text at its colons, looks up the first part in kKinds and the
// second in kCommands, and reads the third as a count; FaultHelp prints its list of faults from
// kKinds. The vanish form has no row in the table, because it takes a count instead of a command
// and is handled before the lookup.
struct KindName {
    FaultKind kind;
    std::string_view name;
    std::string_view help;
};

constexpr std::array kKinds = {
    KindName{FaultKind::kNoReply, "no-reply", "carry the request out but never answer"},
    KindName{FaultKind::kBadChecksum, "bad-crc",
             "answer with a damaged checksum (the link drops the frame)"},
    KindName{FaultKind::kWrongCode, "wrong-code", "answer with another reply code"},
    KindName{FaultKind::kWrongLength, "wrong-length", "answer with a reply one byte short"},
    KindName{FaultKind::kWrongEcho, "wrong-echo", "echo a wrong address (flash) or mode (info)"},
    KindName{FaultKind::kWrongLengthEcho, "wrong-length-echo",
             "echo a wrong length or count (flash) or block length (info)"},
    KindName{
        FaultKind::kStatus, "status",
        "fail the command: first status byte 1 (info: refused; end: not done); flash untouched"},
    KindName{FaultKind::kStatus2, "status2",
             "fail the command: second status byte 1; flash untouched"},
    KindName{FaultKind::kLose, "lose", "answer as if done, but leave the flash untouched"},
};

// FaultHelp spells the commands out by hand, so a row added here also needs a word there.
constexpr std::array<std::pair<FaultCommand, std::string_view>, 6> kCommands = {{
    {FaultCommand::kAny, "any"},
    {FaultCommand::kInfo, "info"},
    {FaultCommand::kEnd, "end"},
    {FaultCommand::kRead, "read"},
    {FaultCommand::kWrite, "write"},
    {FaultCommand::kErase, "erase"},
}};

// The whole text must be digits: "3x" stops before its end and is refused, as are an empty text, a
// sign and 4294967296, which does not fit 32 bits.
std::optional<std::uint32_t> ParseCount(std::string_view text) {
    std::uint32_t value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Gives at least one part even for an empty text, which is why ParseFault can read parts[0]
// unchecked. Empty parts are kept: "lose::1" gives three, the middle one empty. The parts are
// views into the caller's text.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t colon = text.find(':', start);
        parts.push_back(
            text.substr(start, colon == std::string_view::npos ? text.npos : colon - start));
        if (colon == std::string_view::npos) return parts;
        start = colon + 1;
    }
}

}  // namespace

Outcome<Fault> ParseFault(std::string_view text) {
    auto fail = [&](const std::string& why) -> Outcome<Fault> {
        return Problem::Reason("--fail " + std::string(text) + ": " + why);
    };
    const auto parts = Split(text);
    // Checked before the three-part rule, which would turn vanish:N away. N may be 0, which means
    // disappearing at the first request, and it travels in the index field.
    if (parts[0] == "vanish") {
        const auto n = parts.size() == 2 ? ParseCount(parts[1]) : std::nullopt;
        if (!n) return fail("expected vanish:N with N a number of requests");
        return Fault{FaultKind::kVanish, FaultCommand::kAny, *n};
    }
    if (parts.size() != 3) return fail("expected WHAT:COMMAND:K or vanish:N");
    Fault fault;
    const auto* kind = std::find_if(kKinds.begin(), kKinds.end(),
                                    [&](const KindName& k) { return k.name == parts[0]; });
    if (kind == kKinds.end()) return fail("unknown fault '" + std::string(parts[0]) + "'");
    fault.kind = kind->kind;
    const auto* command = std::find_if(kCommands.begin(), kCommands.end(),
                                       [&](const auto& c) { return c.second == parts[1]; });
    if (command == kCommands.end()) return fail("unknown command '" + std::string(parts[1]) + "'");
    fault.command = command->first;
    // The index stays at its default of 0, which stands for every request.
    if (parts[2] == "*") return fault;
    const auto index = ParseCount(parts[2]);
    // A written 0 has to be refused, as it would otherwise mean the same as *. For example,
    // "status:erase:3" ends up as kStatus, kErase and index 3.
    if (!index || *index == 0) return fail("K must be 1 or more, or *");
    fault.index = *index;
    return fault;
}

std::string FaultHelp() {
    std::string help =
        "Faults (--fail FAULT, may be given several times), FAULT being one of:\n"
        "  WHAT:COMMAND:K  the K-th request of COMMAND since the radio started gets\n"
        "                  the fault (K = 1 for the first; * for every one)\n"
        "  vanish:N        answer N requests, then disappear at the next one: the\n"
        "                  device link is removed and the program ends\n"
        "WHAT:\n";
    // The padding lines the help up at column 20 after the name. A name longer than 20 characters
    // would make the unsigned subtraction wrap; the longest, "wrong-length-echo", has 17 and gets
    // 3 spaces.
    for (const auto& k : kKinds)
        help += "  " + std::string(k.name) + std::string(20 - k.name.size(), ' ') +
                std::string(k.help) + "\n";
    help +=
        "COMMAND: info (ReadRadioInfo), end (EndConnection), read (ReadFlash, chunk K),\n"
        "         write (WriteFlash, chunk K), erase (EraseFlash, block K), any (request K)\n"
        "Examples: --fail status:erase:3   --fail no-reply:read:659   --fail vanish:20\n";
    return help;
}

}  // namespace parlo::vradio
