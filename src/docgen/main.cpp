// SPDX-License-Identifier: GPL-3.0-or-later
// parlo-docgen OUTPUT: writes the manual pages and the bash, zsh and fish
// completions of parlo, parlo-cli and parlo-vradio into OUTPUT, made from
// the command lines the programs define. The build runs it; what it writes
// is installed with the programs.

#include <filesystem>
#include <fstream>
#include <iostream>

#include "app/window_command_line.h"
#include "cli/cli.h"
#include "cmdline/command_line.h"
#include "cmdline/command_model.h"
#include "cmdline/manual_page.h"
#include "cmdline/shell_completion.h"
#include "vradio/command_line.h"

namespace {

namespace fs = std::filesystem;
using namespace parlo;

// Writes a manual page and three completion scripts for each of three programs. main defines the
// command line of each in a CLI::App, and WriteProgram turns that into a single CommandModel from
// which all four texts are made. The page functions supply the prose the model lacks, and
// WriteText puts each text into its file. The first failure ends the work and decides the exit
// code. The data folder is fixed at compile time, so the pages name the paths of this build.
const std::string kDataDir = PARLO_DATA_DIR;

// What the manual pages say beyond the command lines.
cmdline::ManualPage CliPage() {
    // The version stays empty here, as in the other two page functions, because WriteProgram fills
    // it in.
    cmdline::ManualPage page;
    page.description = {
        "parlo-cli does from a shell what the window, parlo(1), does: it builds voice packages "
        "from WAV prompts or project files, takes packages and flash images apart, prepares "
        "audio, and reads and writes the voice package area of radios on USB serial ports. "
        "Every command has its own --help; 'parlo-cli help COMMAND' shows it too.",
        "Messages use the texts of the language file chosen in Settings.ini. Progress goes to "
        "standard error; a failure prints one line naming the file or port and the reason.",
    };
    // These names, defaults and limits are plain text that nothing here checks against the
    // programs, so a change there has to be repeated here by hand.
    page.environment = {
        {"PARLO_DEVICE_DIR",
         "The folder the radios' serial devices (ttyACM*, ttyUSB*) are looked for in; /dev when "
         "unset."},
        {"PARLO_TRACE", "A file to record every frame in, as --trace does."},
        {"PARLO_REPLY_TIMEOUT_MS",
         "How long to wait for a reply of the radio, in milliseconds (default 3000; an erase "
         "waits four times as long)."},
        {"XDG_DATA_HOME",
         "The backups taken before each write are kept in $XDG_DATA_HOME/parlo/backups, and "
         "language files in $XDG_DATA_HOME/parlo are found beside the installed ones "
         "(~/.local/share when unset)."},
    };
    page.files = {
        {kDataDir + "/*.lng", "The language files; VRL_S.lng is the English one and the fallback."},
        {kDataDir + "/Settings.ini", "Chooses the default language (Language=0 is English)."},
        {"~/.local/share/parlo/backups/",
         "The backups, the newest 30 and every one of the last day."},
    };
    page.examples = {
        "# build a package from two folders of prompts 1.wav..16.wav",
        "parlo-cli convert --language English=en --language Chinese=zh -o pack.bin",
        "# write a project into the radio on port USB3, keeping a backup",
        "parlo-cli write demo.ipc --port USB3",
        "# read the radio back into a flash image and prompt files",
        "parlo-cli read -o image.bin --extract",
    };
    page.seeAlso = {"parlo(1)", "parlo-vradio(1)"};
    return page;
}

cmdline::ManualPage VirtualRadioPage() {
    cmdline::ManualPage page;
    page.description = {
        "parlo-vradio answers the radio's commands over a pseudo-terminal, so that parlo and "
        "parlo-cli can read and write a radio without hardware. It links its device into the "
        "device folder as ttyACM<n> (or ttyUSB<n> with --usb1), prints that path on its first "
        "line and keeps the flash in a file.",
    };
    page.environment = {
        {"PARLO_DEVICE_DIR", "The folder the device link is made in; /dev when unset."},
    };
    // One comment line may head several commands, as the first three here. They belong together:
    // the exported folder is where the virtual radio puts its link and where parlo-cli then looks
    // for it.
    page.examples = {
        "# a radio in a folder of its own, then the command line against it",
        "export PARLO_DEVICE_DIR=$(mktemp -d)",
        "parlo-vradio --flash /tmp/flash.bin &",
        "parlo-cli write demo.ipc",
        "# a radio whose third erase fails",
        "parlo-vradio --flash /tmp/flash.bin --fail status:erase:3",
    };
    page.seeAlso = {"parlo(1)", "parlo-cli(1)"};
    return page;
}

// This page sets no examples, so that list stays empty.
cmdline::ManualPage WindowPage() {
    cmdline::ManualPage page;
    page.description = {
        "parlo opens one window: the languages of the voice pack on the left and right, one tab "
        "per chosen language with its 16 prompts, and the buttons Read, Write and Convert. "
        "parlo-cli(1) does the same jobs in a shell.",
    };
    page.environment = {
        {"PARLO_DEVICE_DIR",
         "The folder the radios' serial devices are looked for in; /dev when unset."},
        {"PARLO_TRACE", "A file to record every frame of the window's transfers in."},
        {"XDG_DATA_HOME", "As for parlo-cli(1): the backups and the user's language files."},
    };
    page.files = {
        {"~/.config/parlo/parlo.ini",
         "What the user chose: the interface language, recent projects, the folders last used."},
        {kDataDir + "/*.lng", "The language files."},
    };
    page.seeAlso = {"parlo-cli(1)", "parlo-vradio(1)"};
    return page;
}

bool WriteText(const fs::path& file, const std::string& text) {
    std::error_code ec;
    // The error is not looked at, because a folder that could not be made shows up when the file
    // in it cannot be opened, and that is reported below.
    fs::create_directories(file.parent_path(), ec);
    // An existing file is replaced, and binary mode writes the newlines just as the writers made
    // them.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test flushes the buffer, so an error that appears only then, such as a
    // full disk, still counts as a failure.
    out.close();
    if (!out) std::cerr << "parlo-docgen: cannot write " << file.string() << '\n';
    return static_cast<bool>(out);
}

// `page` is taken by value because the version is set in it. The folder of the build's output need
// not exist, as WriteText makes the folders.
bool WriteProgram(const fs::path& output, const CLI::App& app, cmdline::ManualPage page) {
    const cmdline::CommandModel program = cmdline::DescribeCommand(app);
    page.version = "Parlo " + cmdline::VersionNumbers();
    const std::string& name = program.name;
    // The chain stops at the first file that cannot be written, and those already written stay.
    // For parlo-cli the files are man/man1/parlo-cli.1, bash-completion/completions/parlo-cli,
    // zsh/_parlo-cli and fish/parlo-cli.fish; the zsh file keeps the dash that the function name
    // in it replaces.
    return WriteText(output / "man" / "man1" / (name + ".1"),
                     cmdline::WriteManualPage(program, page)) &&
           WriteText(output / "bash-completion" / "completions" / name,
                     cmdline::WriteBashCompletion(program)) &&
           WriteText(output / "zsh" / ("_" + name), cmdline::WriteZshCompletion(program)) &&
           WriteText(output / "fish" / (name + ".fish"), cmdline::WriteFishCompletion(program));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: parlo-docgen OUTPUT\n";
        return cmdline::kExitUsage;
    }
    const fs::path output = argv[1];

    // None of the three apps parses anything here; they are defined so that DescribeCommand can
    // read them. The variables beside them are what the define functions ask for, and main does
    // not read them afterwards.
    CLI::App cli;
    cli::Action action;
    std::string traceFile;
    cli::DefineCommandLine(cli, action, traceFile);

    CLI::App radio;
    vradio::RadioOptions radioOptions;
    vradio::DefineCommandLine(radio, radioOptions);

    CLI::App window;
    WindowOptions windowOptions;
    DefineWindowCommandLine(window, windowOptions);

    // Each app is paired with its own page by hand. If one program fails, the ones after it are
    // not written.
    const bool written = WriteProgram(output, cli, CliPage()) &&
                         WriteProgram(output, radio, VirtualRadioPage()) &&
                         WriteProgram(output, window, WindowPage());
    return written ? cmdline::kExitOk : cmdline::kExitFailure;
}
