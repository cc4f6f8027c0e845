// The importer's process-wide state, as it is when the library is loaded.
#include "plugin/plugin_state.h"

bool ImportIntoScene = true;
char HelpFilePath[kHelpPathSize] = {};
HINSTANCE ModuleHandle = nullptr;
bool ControlsReady = false;
