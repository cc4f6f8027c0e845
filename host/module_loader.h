// Loads a plug-in module by path and finds the four functions a plug-in is
// known by. The module stays loaded while the object lives.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plugin/host_api.h"

class HOST_API PluginModule {
 public:
  using DescriptionFunction = const char* (*)();
  using ClassCountFunction = int32_t (*)();
  using ClassDescFunction = ClassDesc* (*)(int32_t);
  using VersionFunction = uint32_t (*)();

  // Null with the reason in `error` when the file cannot be loaded or lacks
  // one of the four exports.
  static std::unique_ptr<PluginModule> Load(const std::string& path, std::string& error);
  ~PluginModule();
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;

  const std::string& Path() const { return path_; }
  const char* LibDescription() const { return description_(); }
  int32_t LibNumberClasses() const { return classCount_(); }
  ClassDesc* LibClassDesc(int32_t index) const { return classDesc_(index); }
  uint32_t LibVersion() const { return version_(); }

 private:
  PluginModule() = default;

  std::string path_;
  void* handle_ = nullptr;
  DescriptionFunction description_ = nullptr;
  ClassCountFunction classCount_ = nullptr;
  ClassDescFunction classDesc_ = nullptr;
  VersionFunction version_ = nullptr;
};
