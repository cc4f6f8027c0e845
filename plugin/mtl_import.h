// The importer object: the descriptive answers the host asks for, and the
// material list that every import made with this object adds to.
#pragma once

#include "plugin/host_api.h"

class MTLImport : public SceneImport {
 public:
  MTLImport() = default;
  // Frees the list's storage only; the materials belong to the host.
  ~MTLImport() override;

  int32_t ExtCount() override;
  const char* Ext(int32_t index) override;
  const char* LongDesc() override;
  const char* ShortDesc() override;
  const char* AuthorName() override;
  const char* CopyrightMessage() override;
  const char* OtherMessage1() override;
  const char* OtherMessage2() override;
  uint32_t Version() override;
  void ShowAbout(HWND parent) override;
  int32_t DoImport(const char* fileName, ImportInterface* import, CoreInterface* core) override;

  MtlList& Materials() { return materials_; }

 private:
  MtlList materials_;
};
