// The class descriptor of the importer: the one class this library offers.
#pragma once

#include "plugin/host_api.h"

constexpr const char* kLibraryDescription = "Material Library Importer";
constexpr int32_t kLibraryClassCount = 1;
constexpr uint32_t kLibraryVersion = 110;
constexpr Class_ID kMTLImportClassId{0x789614d1, 0x60da14c3};

class MTLImportClassDesc : public ClassDesc {
 public:
  int32_t IsPublic() override;
  void* Create(int32_t loading) override;
  int32_t BeginCreateMode(CoreInterface* core) override;
  int32_t EndCreateMode(CoreInterface* core) override;
  const char* ClassName() override;
  SClass_ID SuperClassID() override;
  Class_ID ClassID() override;
  const char* Category() override;
  int32_t CanCreateNow(CoreInterface* core) override;
  int32_t HasSettingsPanel() override;
  void OpenSettingsPanel(HWND parent) override;
  void CloseSettingsPanel(HWND parent) override;
  int32_t ExtraInterfaceCount() override;
  void* ExtraInterface(int32_t index) override;
  int32_t HostMessage(int32_t message) override;
};

// The one descriptor, ready before the host can ask for it.
MTLImportClassDesc* GetMTLImportDesc();
