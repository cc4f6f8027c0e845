// Writes a dialog description as resource-script text, so that Windows
// builds compile the same dialog that the stand-in builds from the table.
#pragma once

#include <string>

#include "resources/dialog_template.h"

std::string ResourceScriptText(const DialogTemplate& dialog);
