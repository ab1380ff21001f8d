// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/varnet_command.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return varnet::cli::run_varnet(args, std::cout, std::cerr);
}
