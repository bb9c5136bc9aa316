/*
 * Makes one temporary directory per process and writes files into it. The first call of
 * ScratchDirectory creates it and registers its removal at exit. WriteScratchFile gets the path
 * through that call, so it needs no setup.
 */
#include "common/scratch.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/fuzz_input.h"

namespace durvex::fuzz {
namespace {

std::string MakeScratch() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != 0 ? base : "/tmp") + "/durvex-fuzz-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) Fail(__FILE__, __LINE__, "no scratch directory");
  return pattern;
}

void RemoveScratch() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDirectory(), ignored);
}

}  // namespace

const std::string& ScratchDirectory() {
  static const std::string directory = MakeScratch();
  // Registered after the name is made, so it runs before the name is destroyed.
  [[maybe_unused]] static const bool removed = (std::atexit(RemoveScratch), true);
  return directory;
}

std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::string path = ScratchDirectory() + "/" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the test below.
  out.close();
  if (!out) Fail(__FILE__, __LINE__, "cannot write " + path);
  return path;
}

}  // namespace durvex::fuzz
