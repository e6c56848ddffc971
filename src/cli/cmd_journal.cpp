// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-cli journal: the record of every write, restore and burn, oldest
// first, optionally of one radio only.

#include <memory>

#include "cli/cli.h"
#include "cli/cli_support.h"
#include "cli/json_output.h"
#include "radio/write_journal.h"

namespace parlo::cli {
namespace {

// The parser fills this through the bindings made in AddJournalCommand, and RunJournal reads it
// later. An empty radio means no filter, so every record passes IsOfRadio.
struct JournalOptions {
    std::string radio;
    bool json = false;
};

// A record is of the radio named when the text is its key, its USB serial
// number, its physical port path or its device name.
bool IsOfRadio(const radio::JournalRecord& record, const std::string& radio) {
    // An empty filter matches at once, before the record is looked at. Otherwise one exact match
    // is enough; a part of a serial number or path does not match.
    const radio::DeviceIdentity& d = record.radio.device;
    return radio.empty() || record.radioKey == radio || (!d.serial.empty() && d.serial == radio) ||
           (!d.usbPath.empty() && d.usbPath == radio) || d.name == radio;
}

// The maps come from the caller so that one set serves all records; they turn the language ids of
// a record into display names.
std::string RecordJson(const radio::JournalRecord& r, const LanguageMaps& maps) {
    std::vector<std::string> languages;
    for (int id : r.languages) languages.push_back(JsonString(maps.DisplayNameOf(id)));
    JsonObject object;
    object.Add("time", r.time)
        .Add("action", r.action)
        .AddRaw("radio", RadioJson(r.radio))
        .Add("port", r.port)
        .AddRaw("package", JsonObject()
                               .Add("digest", r.packageDigest)
                               .Add("size", static_cast<std::int64_t>(r.packageSize))
                               .AddRaw("languages", JsonArray(languages))
                               .Text());
    // The conditional is used for its side effect: the key "backup" is present either way, with
    // null when the record names no backup file.
    r.backup.empty() ? object.AddNull("backup") : object.Add("backup", r.backup);
    return object.Add("radioBefore", r.radioBefore)
        .Add("outcome", r.outcome)
        .Add("radioAfter", r.radioAfter)
        .Text();
}

int RunJournal(const JournalOptions& opt) {
    // Records are shown in the order ReadJournal gives them; nothing is sorted here.
    const auto journal = radio::ReadJournal(radio::DefaultJournalFile());
    const LanguageMaps maps = ChosenLanguageMaps();
    std::vector<std::string> items;
    for (const radio::JournalRecord& r : journal) {
        if (!IsOfRadio(r, opt.radio)) continue;
        if (opt.json) {
            items.push_back(RecordJson(r, maps));
            continue;
        }
        PrintLine(r.time + "  " + r.action + "  " + r.port + "  " + r.outcome + "  radio " +
                  r.radioBefore + " -> " + r.radioAfter);
        // A record without a radio key gets no radio line, only the lines around it.
        if (!r.radioKey.empty())
            PrintLine("    radio: " + r.radio.model + " (" + radio::DescribeDevice(r.radio.device) +
                      ")");
        // substr takes the first 16 characters of the digest and copes with a shorter or empty
        // one. The JSON form carries the digest whole.
        PrintLine("    package: " + std::to_string(r.packageSize) + " bytes, sha256 " +
                  r.packageDigest.substr(0, 16));
        if (!r.backup.empty()) PrintLine("    backup: " + r.backup);
    }
    // The array is printed even when no record matched, and the exit code is still kExitOk.
    if (opt.json) PrintLine(JsonArray(items));
    return kExitOk;
}

}  // namespace

void AddJournalCommand(CLI::App& app, Action& action) {
    auto opt = std::make_shared<JournalOptions>();
    CLI::App* journal = app.add_subcommand(
        "journal", "Show the record of every write, burn and restore, oldest first");
    journal
        ->add_option("--radio", opt->radio,
                     "Only the records of this radio: its USB serial number, physical port "
                     "path (1-1.2), device name (ttyACM0) or key as --json shows it")
        ->type_name("RADIO");
    journal->add_flag("--json", opt->json, "Print the records as a JSON array");
    // The callback runs while the command line is parsed and only stores the job. Copying the
    // shared pointer keeps the options alive after this function returns; action is held by
    // reference and must outlive the parse.
    journal->callback([opt, &action] { action = [opt] { return RunJournal(*opt); }; });
}

}  // namespace parlo::cli
