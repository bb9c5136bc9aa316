// Loads the module as a host does and finds its one export.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "host/component.h"
#include "platform/observer.h"

namespace lobby {

using CreateObjectFunction = durvex::host::Component* (*)(std::uint32_t classId);

class LoadedModule {
 public:
  // Loads `file`; `ok()` tells whether it and its CreateObject were found.
  explicit LoadedModule(const std::filesystem::path& file);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool ok() const { return createObject_ != nullptr; }
  const std::string& error() const { return error_; }
  durvex::host::Component* CreateObject(std::uint32_t classId) const {
    return createObject_(classId);
  }
  // The version the loaded file carries (its ELF note, or its version resource on Windows),
  // or empty when it carries none.
  std::string FileVersion() const;
  // The observed module's DurvexObservePlatform; null in the shipped module.
  DurvexObservePlatformFunction observePlatform() const { return observePlatform_; }

 private:
  void* handle_ = nullptr;
  CreateObjectFunction createObject_ = nullptr;
  DurvexObservePlatformFunction observePlatform_ = nullptr;
  std::string error_;
};

// The module's file name in a host directory: the shipped module, or the observed one.
std::filesystem::path ModuleFile(const std::filesystem::path& hostDirectory, bool observed);

}  // namespace lobby
