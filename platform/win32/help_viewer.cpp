// The stand-in's help viewer and common controls: there is no viewer, so a
// help request is recorded and passed to the viewer hook the host installed.
#include <commctrl.h>

#include <vector>

#include "platform/win32/standin.h"
#include "platform/win32/window_state.h"

namespace {

std::vector<HelpRequest> helpRequests;
HelpViewer helpViewer = nullptr;
void* helpViewerContext = nullptr;
int commonControlsInits = 0;

}  // namespace

namespace standin {

void ClearHelpRequests() {
  helpRequests.clear();
}

}  // namespace standin

void SetHelpViewer(HelpViewer viewer, void* context) {
  helpViewer = viewer;
  helpViewerContext = context;
}

const std::vector<HelpRequest>& HelpRequests() {
  return helpRequests;
}

int CommonControlsInitCount() {
  return commonControlsInits;
}

extern "C" {

BOOL WINAPI WinHelpA(HWND owner, LPCSTR helpFile, UINT command, ULONG_PTR data) {
  if (helpFile == nullptr && command != HELP_QUIT) return FALSE;
  HelpRequest request{owner, standin::OpenDialogId(), helpFile != nullptr ? helpFile : "", command,
                      data};
  helpRequests.push_back(request);
  if (helpViewer != nullptr) helpViewer(request, helpViewerContext);
  return TRUE;
}

void WINAPI InitCommonControls(void) {
  ++commonControlsInits;
}
}
