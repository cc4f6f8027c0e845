// The importer's descriptive answers and its lifetime; the import itself is
// the import driver's.
#include "plugin/mtl_import.h"

#include "plugin/import_driver.h"

// Answers the host with constants and lends the object's own material list to RunImport for the
// import itself. The list lives as long as the object, so a second DoImport appends to what the
// first left and delivers the whole list again.
MTLImport::~MTLImport() {
  zfree(&materials_.storage);
}

int32_t MTLImport::ExtCount() {
  return 1;
}
// The index can go unused because ExtCount admits a single extension.
const char* MTLImport::Ext(int32_t) {
  return "MLI";
}
const char* MTLImport::LongDesc() {
  return "Tessary Material Library Importer";
}
const char* MTLImport::ShortDesc() {
  return "Tessary MLI";
}
const char* MTLImport::AuthorName() {
  return "The MLI importer developers";
}
const char* MTLImport::CopyrightMessage() {
  return "Distributed with the MLI importer";
}
const char* MTLImport::OtherMessage1() {
  return "Other Message 1";
}
const char* MTLImport::OtherMessage2() {
  return "Other Message 2";
}
uint32_t MTLImport::Version() {
  return 2;
}
void MTLImport::ShowAbout(HWND) {}

int32_t MTLImport::DoImport(const char* fileName, ImportInterface* import, CoreInterface* core) {
  return RunImport(materials_, fileName, import, core);
}
