// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The help every Parlo program prints for --help: usage first, then what the
// command does, its arguments, options and commands in two columns, and its
// footer, all filled to the width of the terminal (80 columns when the help
// does not go to a terminal).

#include <cstddef>
#include <optional>

#include <CLI/CLI.hpp>

namespace parlo::cmdline {

class HelpFormatter : public CLI::Formatter {
public:
    // Without a width, the help is filled to the terminal's width at the
    // time it is printed.
    explicit HelpFormatter(std::optional<std::size_t> width = std::nullopt) : m_width(width) {}

    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;

private:
    std::optional<std::size_t> m_width;
};

// The width of the terminal on `fd`, at least 40 columns; 80 when `fd` is no
// terminal.
std::size_t TerminalWidth(int fd);

}  // namespace parlo::cmdline
