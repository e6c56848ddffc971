// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/cli.h"

// Hands the arguments to parlo::cli::Main and returns its exit code.
int main(int argc, char** argv) {
    return parlo::cli::Main(argc, argv);
}
