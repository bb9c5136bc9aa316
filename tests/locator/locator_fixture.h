// A locator as the host makes it, in a scratch host directory.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/host_test.h"
#include "component/class_ids.h"
#include "locator/locator_interface.h"
#include "support/utf.h"

namespace durvex::testing {

class LocatorTest : public HostTest {
 protected:
  using Locator = ComponentPtr<locator::ExternalGameLocator>;

  // A locator that was handed the host's LogicFactory.
  Locator MakeReadyLocator() {
    Locator made = MakeComponent<locator::ExternalGameLocator>(component::kLocatorClassId);
    EXPECT_NE(made->SetLogicFactory(&host.logicFactory()), 0);
    return made;
  }

  // Where the configuration file of game `name` lives, as the module names it.
  std::u16string ConfigPath(std::u16string_view name) const {
    return HostDir() + u"\\Temp\\" + std::u16string(name) + u".cfg";
  }

  // Writes `content` as the configuration file of the game `name`; returns its path.
  std::u16string WriteConfig(std::u16string_view name, std::string_view content) const {
    WriteFile(std::filesystem::path("Temp") / (support::ToUtf8(name) + ".cfg"), content);
    return ConfigPath(name);
  }
};

}  // namespace durvex::testing
