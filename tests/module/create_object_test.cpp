#include <gmock/gmock.h>

#include "common/host_test.h"
#include "host/component.h"
#include "module/create_object.h"
#include "module/failing_heap.h"

namespace durvex {
namespace {

using testing::ComponentPtr;
using testing::FailNextNothrowAllocation;
using testing::HostTest;
using testing::MakeComponent;

class CreateObjectTest : public HostTest {};

TEST_F(CreateObjectTest, MakesTheFourClassesAndNothingElse) {
  // Besides extreme values, these are the direct neighbours of the valid ids, including 20492,
  // which lies in the gap between 20491 and 20493.
  for (std::uint32_t id : {0u, 1u, 20490u, 20492u, 20496u, 0xFFFFFFFFu}) {
    EXPECT_EQ(CreateObject(id), nullptr) << id;
  }
  for (std::uint32_t id : {20491u, 20493u, 20494u, 20495u}) {
    ComponentPtr<host::Component> component = MakeComponent<host::Component>(id);
    ASSERT_NE(component, nullptr) << id;
    EXPECT_EQ(component->GetClassId(), static_cast<int>(id));
    EXPECT_EQ(component->GetVersion(), 1);
  }
}

TEST_F(CreateObjectTest, FetchesNoHostServiceBeforeSetLogicFactory) {
  // The returned pointer is dropped at once, so the recorded lines cover destruction as well as
  // construction.
  for (std::uint32_t id : {20491u, 20493u, 20494u, 20495u})
    MakeComponent<host::Component>(id);
  for (const std::string& line : host.recorder().Lines()) {
    EXPECT_THAT(line, ::testing::StartsWith("HostLog.")) << line;
  }
}

TEST_F(CreateObjectTest, ComponentsWithAChannelRegisterTheirClient) {
  // The manager's launcher member registers a client of its own; the locator has no channel.
  struct Row {
    std::uint32_t id;
    std::size_t clients;
  };
  for (const Row& row : {Row{20491, 2}, Row{20493, 1}, Row{20494, 0}, Row{20495, 1}}) {
    // Without this, the counts for one id would include the lines of the ids before it.
    host.recorder().Clear();
    MakeComponent<host::Component>(row.id);
    const auto opened = host.recorder().Lines("HostLog.OpenChannel(\"ExternalGame\")");
    const auto registered = host.recorder().Lines("HostLog.RegisterClient(1, ");
    EXPECT_EQ(opened.size(), row.clients) << row.id;
    EXPECT_EQ(registered.size(), row.clients) << row.id;
  }
}

// No memory for the object: null, and nothing of it reached the host (no channel opened, no
// line written); the next call makes the object as usual.
TEST_F(CreateObjectTest, AFailedAllocationAnswersNullAndTouchesNothing) {
  for (std::uint32_t id : {20491u, 20493u, 20494u, 20495u}) {
    host.recorder().Clear();
    FailNextNothrowAllocation();
    EXPECT_EQ(CreateObject(id), nullptr) << id;
    EXPECT_THAT(host.recorder().Lines(), ::testing::IsEmpty()) << id;
    EXPECT_NE(MakeComponent<host::Component>(id), nullptr) << id;
  }
}

// A host log that answers channel 0 is no failure: the client registers with handle 0, the
// host sets its level, and its lines go to channel 0.
TEST_F(CreateObjectTest, AChannelHandleOfZeroIsRegisteredAndWrittenTo) {
  host.log().channelHandle = 0;
  ComponentPtr<host::Component> manager = MakeComponent<host::Component>(20491);
  EXPECT_EQ(host.recorder().Lines("HostLog.RegisterClient(0, ").size(), 2u);
  const auto written = host.recorder().Lines("HostLog.WriteLine(");
  ASSERT_FALSE(written.empty());
  for (const std::string& line : written) {
    EXPECT_THAT(line, ::testing::StartsWith("HostLog.WriteLine(0, \"CExternalGameManager\""));
  }
  EXPECT_THAT(host.log().Texts(), ::testing::Contains("CExternalGameManager()"));
}

TEST_F(CreateObjectTest, DialogIsReadyExactlyWithAFactory) {
  ComponentPtr<host::Component> dialog = MakeComponent<host::Component>(20495);
  EXPECT_EQ(dialog->SetLogicFactory(nullptr), 0);
  EXPECT_NE(dialog->SetLogicFactory(&host.logicFactory()), 0);
}

}  // namespace
}  // namespace durvex
