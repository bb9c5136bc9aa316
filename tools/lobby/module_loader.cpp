#include "module_loader.h"

#include <dlfcn.h>

namespace lobby {

LoadedModule::LoadedModule(const std::filesystem::path& file) {
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    const char* why = dlerror();
    error_ = "cannot load " + file.string() + ": " + (why != nullptr ? why : "unknown error");
    return;
  }
  createObject_ = reinterpret_cast<CreateObjectFunction>(dlsym(handle_, "CreateObject"));
  if (createObject_ == nullptr) error_ = file.string() + " has no CreateObject";
  observePlatform_ =
      reinterpret_cast<DurvexObservePlatformFunction>(dlsym(handle_, "DurvexObservePlatform"));
}

LoadedModule::~LoadedModule() {
  if (handle_ != nullptr) dlclose(handle_);
}

std::filesystem::path ModuleFile(const std::filesystem::path& hostDirectory, bool observed) {
  return hostDirectory / (observed ? "libDurvexObserved.so" : "libDurvex.so");
}

}  // namespace lobby
