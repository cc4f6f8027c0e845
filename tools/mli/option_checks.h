// Checks of option values whose refusals a person reads: "must be 0 or
// more, not -1", never the limits of the value's type.
#pragma once

#include <CLI/CLI.hpp>

CLI::Validator AtLeast(long long minimum);
