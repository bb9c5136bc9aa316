// The fixture of every test that plays the host: a current stand-in host and its desktop, a
// scratch host directory that the module resolves its relative paths against, and a check at the
// end that the module left no host object, memory block or GDI object behind and gave nothing back
// wrongly.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/desktop_routing.h"
#include "common/platform_seam.h"
#include "host/component.h"
#include "hostsim/core/host.h"
#include "module/create_object.h"

namespace durvex::testing {

// Releases a component at the end of its owner's scope.
struct ReleaseComponent {
  void operator()(host::Component* component) const {
    if (component != nullptr) component->Release();
  }
};
template <class Interface>
using ComponentPtr = std::unique_ptr<Interface, ReleaseComponent>;

// A new component of `classId` through the module's export, as the host makes it.
template <class Interface>
ComponentPtr<Interface> MakeComponent(std::uint32_t classId) {
  return ComponentPtr<Interface>(static_cast<Interface*>(CreateObject(classId)));
}

class HostTest : public ::testing::Test {
 protected:
  HostTest();
  ~HostTest() override;
  void TearDown() override;

  // The host directory, as the module sees it ("/tmp/durvex-XXXX/host"), and the same as a
  // file-system path.
  std::u16string HostDir() const;
  const std::filesystem::path& hostDir() const { return hostDir_; }
  // What a file in the host directory holds, "" when absent.
  std::string ReadFile(const std::filesystem::path& relative) const;
  void WriteFile(const std::filesystem::path& relative, std::string_view bytes) const;

  hostsim::Host host;

 private:
  DesktopRouting desktop_;  // the module's desktop is the host's
  std::filesystem::path root_;
  std::filesystem::path hostDir_;
  std::optional<ScopedOverride<std::function<std::u16string()>>> executable_;
};

}  // namespace durvex::testing
