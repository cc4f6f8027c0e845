// The importer's class descriptor: constant answers, and the creation of
// importer objects.
#include "plugin/class_desc.h"

#include <new>

#include "plugin/mtl_import.h"

namespace {

MTLImportClassDesc theDescriptor;

}  // namespace

MTLImportClassDesc* GetMTLImportDesc() {
  return &theDescriptor;
}

int32_t MTLImportClassDesc::IsPublic() {
  return 1;
}

void* MTLImportClassDesc::Create(int32_t) {
  // The host deletes it through the destructor's free flag; the base
  // pointer is what the host expects to receive.
  SceneImport* importer = new (std::nothrow) MTLImport();
  return importer;
}

int32_t MTLImportClassDesc::BeginCreateMode(CoreInterface*) {
  return 0;
}
int32_t MTLImportClassDesc::EndCreateMode(CoreInterface*) {
  return 0;
}
const char* MTLImportClassDesc::ClassName() {
  return "Material Library Importer";
}
SClass_ID MTLImportClassDesc::SuperClassID() {
  return kSceneImportSuperClass;
}
Class_ID MTLImportClassDesc::ClassID() {
  return kMTLImportClassId;
}
const char* MTLImportClassDesc::Category() {
  return "File Importer";
}
int32_t MTLImportClassDesc::CanCreateNow(CoreInterface*) {
  return 1;
}
int32_t MTLImportClassDesc::HasSettingsPanel() {
  return 0;
}
void MTLImportClassDesc::OpenSettingsPanel(HWND) {}
void MTLImportClassDesc::CloseSettingsPanel(HWND) {}
int32_t MTLImportClassDesc::ExtraInterfaceCount() {
  return 0;
}
void* MTLImportClassDesc::ExtraInterface(int32_t) {
  return nullptr;
}
int32_t MTLImportClassDesc::HostMessage(int32_t) {
  return 0;
}
