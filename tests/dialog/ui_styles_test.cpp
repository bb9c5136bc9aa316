// Style registration of the dialog's controls with the host's UIStyleManager.
#include <gmock/gmock.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "dialog/dialog_fixture.h"
#include "host/ui.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr char kRegisterNull[] = "The object to register uistyle is null.";
constexpr char kUnregisterNull[] = "The object to unregister is null.";
constexpr char kLookupFailed[] = "Get GlobalInterface of UIStyleManager failed.";

// The eleven parts in the order of the table, as the stand-in names them: the Browse,
// Start download and Cancel buttons are Button@1, @2 and @3.
const std::vector<std::string> kAllParts = {
    "DialogWindow@1.kind2", "Button@1.kind2", "Button@2.kind2",       "Button@3.kind2",
    "DialogWindow@1.text",  "Button@1.text",  "Button@2.text",        "Button@3.text",
    "StaticText@1.text",    "EditBox@1.text", "DialogWindow@1.kind1",
};

class UIStylesTest : public DialogTest {
 protected:
  std::vector<std::string> Registered() {
    std::vector<std::string> out;
    for (const hostsim::StyleRegistration& r : Styles().registrations)
      out.push_back(r.part + " " + std::to_string(r.kind) + " " + std::to_string(r.parameter));
    return out;
  }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const hostsim::LogLine& line : host.log().lines()) {
      if (line.level == 128) out.push_back(line.text);
    }
    return out;
  }
  void RunToCancel() { Run(nullptr, {UserAction::Click(hostsim::kCancelButtonId)}); }
};

TEST_F(UIStylesTest, ElevenPartsAreRegisteredAndUnregisteredInTableOrder) {
  RunToCancel();
  EXPECT_THAT(Registered(),
              ElementsAre("DialogWindow@1.kind2 2 80", "Button@1.kind2 2 1", "Button@2.kind2 2 1",
                          "Button@3.kind2 2 1", "DialogWindow@1.text 0 0", "Button@1.text 0 0",
                          "Button@2.text 0 0", "Button@3.text 0 0", "StaticText@1.text 0 0",
                          "EditBox@1.text 0 0", "DialogWindow@1.kind1 1 0"));
  EXPECT_THAT(Styles().unregistrations, ElementsAreArray(kAllParts));
  // UIStyleManager is looked up afresh for every row.
  EXPECT_EQ(host.recorder().Lines("GlobalInterfaces.GetInterface(53249)").size(), 22u);
  EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(UIStylesTest, PartsAreRegisteredOnceTheChildrenHaveWindowsAndBeforeTheButtonSinks) {
  RunToCancel();
  const auto lines = host.recorder().Lines();
  auto at = [&](std::string_view text) {
    return std::find(lines.begin(), lines.end(), text) - lines.begin();
  };
  const auto first = at("UIStyleManager.Register(DialogWindow@1.kind2, 2, 80)");
  EXPECT_LT(at("Button@3.SetButtonOption(0)"), first);
  EXPECT_LT(at("UIStyleManager.Register(DialogWindow@1.kind1, 1, 0)"),
            at("Button@1.AddEventSink(ButtonSink@1, 0)"));
  // They stay registered after DoModal returned, until destruction.
  EXPECT_LT(at("DialogWindow@1.DoModal -> 0"),
            at("UIStyleManager.Unregister(DialogWindow@1.kind2)"));
  EXPECT_LT(at("UIStyleManager.Unregister(DialogWindow@1.kind1)"),
            at("UIFactory.Destroy(DialogWindow@1, 0)"));
}

TEST_F(UIStylesTest, AMissingBrowseButtonCostsItsTwoRowsOneLineEach) {
  // Browse is the first button made.
  host.faults().FailCreate(u"Trovane.dll", host::kButtonClass, 1);
  RunToCancel();
  // The remaining buttons are Start download (Button@1) and Cancel (Button@2).
  EXPECT_THAT(
      Registered(),
      ElementsAre("DialogWindow@1.kind2 2 80", "Button@1.kind2 2 1", "Button@2.kind2 2 1",
                  "DialogWindow@1.text 0 0", "Button@1.text 0 0", "Button@2.text 0 0",
                  "StaticText@1.text 0 0", "EditBox@1.text 0 0", "DialogWindow@1.kind1 1 0"));
  EXPECT_EQ(Styles().unregistrations.size(), 9u);
  EXPECT_THAT(Errors(),
              ElementsAre(kRegisterNull, kRegisterNull, kUnregisterNull, kUnregisterNull));
}

TEST_F(UIStylesTest, AFailingLookupFailsOnlyItsRow) {
  // Lookups 2 and 5 are rows 2 and 5 of the registration; lookup 14 is row 3 of the
  // unregistration.
  for (int nth : {2, 5, 14})
    host.faults().FailGlobalLookup(host::kUIStyleManagerId, nth);
  RunToCancel();
  std::vector<std::string> registered;
  for (const hostsim::StyleRegistration& r : Styles().registrations)
    registered.push_back(r.part);
  EXPECT_THAT(registered,
              ElementsAre("DialogWindow@1.kind2", "Button@2.kind2", "Button@3.kind2",
                          "Button@1.text", "Button@2.text", "Button@3.text", "StaticText@1.text",
                          "EditBox@1.text", "DialogWindow@1.kind1"));
  // Row 3 of the unregistration goes to the manager that took the registrations, so that no
  // registration outlives its control; each row is unregistered, also those whose
  // registration failed.
  EXPECT_THAT(
      Styles().unregistrations,
      ElementsAre("DialogWindow@1.kind2", "Button@1.kind2", "Button@2.kind2", "Button@3.kind2",
                  "DialogWindow@1.text", "Button@1.text", "Button@2.text", "Button@3.text",
                  "StaticText@1.text", "EditBox@1.text", "DialogWindow@1.kind1"));
  EXPECT_THAT(Styles().registered, IsEmpty());
  EXPECT_THAT(Errors(), ElementsAre(kLookupFailed, kLookupFailed, kLookupFailed));
  // The parts that were never registered.
  Styles().problems.clear();
}

TEST_F(UIStylesTest, WithoutGlobalInterfacesEveryRowLogsAndTheDialogRunsUnstyled) {
  host.faults().Remove(hostsim::service::kGlobalInterfaces);
  EXPECT_EQ(Run(u"C:\\x", {UserAction::Click(hostsim::kStartButtonId)}), u"C:\\x");
  EXPECT_THAT(Styles().registrations, IsEmpty());
  EXPECT_EQ(Errors(), std::vector<std::string>(22, kLookupFailed));
}

TEST_F(UIStylesTest, WithoutALogicFactoryNothingIsRegisteredOrLogged) {
  {
    ComponentPtr<Dialog> dialog = MakeDialog(/*withFactory=*/false);
    Show(*dialog, nullptr);
  }
  EXPECT_THAT(Styles().registrations, IsEmpty());
  EXPECT_THAT(Styles().unregistrations, IsEmpty());
  EXPECT_THAT(Errors(), IsEmpty());
}

// The table slot that a host's call of a virtual operation goes through, read from the pointer
// to member that names the operation: every toolchain of this project stores a virtual one as
// its byte offset in the table plus one. -1 for an operation that is not virtual.
template <class Member>
std::ptrdiff_t Slot(Member member) {
  struct Representation {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  };
  static_assert(sizeof(Member) == sizeof(Representation));
  Representation representation;
  std::memcpy(&representation, &member, sizeof representation);
  if ((representation.pointer & 1) == 0) return -1;
  return static_cast<std::ptrdiff_t>((representation.pointer - 1) / sizeof(void*));
}

// A host builds the text part from its table alone: SetFont in the first slot, SetColor in the
// second. The style parts carry nothing, no table either, so a host may lay them out as it
// likes, and the text part's style part is the text part's own address.
TEST(StylePartLayout, TextPartIsSetFontThenSetColorAndStylePartsHaveNoTable) {
  EXPECT_EQ(Slot(&host::TextPart::SetFont), 0);
  EXPECT_EQ(Slot(&host::TextPart::SetColor), 1);
  EXPECT_FALSE(std::is_polymorphic_v<host::StylePart>);
  EXPECT_TRUE(std::is_empty_v<host::StylePart>);
}

}  // namespace
}  // namespace durvex::testing
