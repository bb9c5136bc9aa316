/*
 * Loads the module, looks up its exports and reads its version from the ELF notes mapped into
 * memory. The constructor leaves either the function pointers or an error text; the destructor
 * releases the handle, so the pointers must not be used after it. FileVersion finds the module
 * among the loaded objects by its base address and lets ReadNotes walk its note segments.
 */
#include "module_loader.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace lobby {

LoadedModule::LoadedModule(const std::filesystem::path& file) {
  // RTLD_NOW makes an unresolved function symbol fail here instead of in the middle of a run.
  handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    // Reading dlerror also clears it, so the text is fetched once and kept.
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

namespace {

// The version note of the loaded object whose base address is `base`.
struct NoteSearch {
  ElfW(Addr) base;
  std::string version;
};

void ReadNotes(const dl_phdr_info* info, NoteSearch& search) {
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_NOTE) continue;
    const char* at = reinterpret_cast<const char*>(info->dlpi_addr + segment.p_vaddr);
    const char* end = at + segment.p_memsz;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      ElfW(Nhdr) note;
      std::memcpy(&note, at, sizeof note);
      const char* name = at + sizeof note;
      // Name and descriptor are each padded to a multiple of 4: a name of 7 bytes takes 8, and a
      // descriptor of 5 takes 8.
      const char* desc = name + ((note.n_namesz + 3) & ~3u);
      const char* next = desc + ((note.n_descsz + 3) & ~3u);
      // A note that runs past its segment ends the walk before its name or descriptor is read.
      if (next > end) break;
      // The size 7 is the six letters and their terminating zero.
      if (note.n_type == 1 && note.n_namesz == 7 && std::memcmp(name, "Durvex", 7) == 0 &&
          note.n_descsz > 0) {
        // strnlen stops at the descriptor's end if it holds no terminator.
        search.version.assign(desc, strnlen(desc, note.n_descsz));
        return;
      }
      at = next;
    }
  }
}

}  // namespace

std::string LoadedModule::FileVersion() const {
  link_map* map = nullptr;
  if (handle_ == nullptr || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    return {};
  }
  NoteSearch search{map->l_addr, {}};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto& found = *static_cast<NoteSearch*>(data);
        // Returning 0 moves on to the next loaded object; 1 ends the iteration.
        if (info->dlpi_addr != found.base) return 0;
        ReadNotes(info, found);
        return 1;
      },
      &search);
  return search.version;
}

std::filesystem::path ModuleFile(const std::filesystem::path& hostDirectory, bool observed) {
  return hostDirectory / (observed ? "libDurvexObserved.so" : "libDurvex.so");
}

}  // namespace lobby
