// The text after each command's options in its --help: two or three
// examples a person can start from, and the exit statuses the command
// gives (3 only where an import can be cancelled).
#pragma once

#include <string>
#include <string_view>

std::string CommandFooter(std::string_view command);
// The footer of `mli --help`: the exit statuses of every command.
std::string ToolFooter();
