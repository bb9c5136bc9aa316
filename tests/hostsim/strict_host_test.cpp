// The stand-in host punishes what a real host would: each misuse of a host object is a problem
// that the accounting reports, and so the lobby's exit status and the fault sweep.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/file_store.h"
#include "host/ui.h"
#include "hostsim/core/host.h"
#include "hostsim/storage/file_store.h"
#include "support/utf.h"

namespace hostsim {
namespace {

using durvex::host::Control;
using durvex::host::FileStore;
using durvex::host::ObjectFactory;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr char16_t kControls[] = u"Trovane.dll";

// The caller must give the store back through Destroy of this same factory. The cast is unchecked,
// so the id has to name a FileStore.
FileStore* MakeStore(ObjectFactory& factory) {
  return static_cast<FileStore*>(
      factory.Create(nullptr, durvex::host::kStorageModule, durvex::host::kFileStoreId));
}

// A file in a directory of its own, removed with it.
class Scratch {
 public:
  // A name of its own, made here: a parameterised test's name holds a '/', which would leave
  // its first part behind.
  Scratch() {
    std::random_device random;
    do {
      // create_directory returns false for a directory that already exists, and the loop then
      // draws another number, so a scratch does not take over one that is there. Other failures
      // throw.
      dir_ = std::filesystem::temp_directory_path() / ("strict_host_" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir_));
    file_ = durvex::support::FromUtf8((dir_ / "game.cfg").string());
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  const char16_t* file() const { return file_.c_str(); }

 private:
  std::filesystem::path dir_;
  std::u16string file_;
};

struct MisuseCase {
  const char* name;
  // Gets a new host for its row. A failed ASSERT inside leaves this function alone, and the test
  // still goes on to the accounting.
  std::function<void(Host&, const Scratch&)> play;
  // Matched as a part of the reported problem, so a row can leave out what it does not pin down,
  // such as the button's name.
  const char* problem;  // what the accounting says; empty: nothing is wrong
};

const MisuseCase kCases[] = {
    {"open_write_close_give_back",
     [](Host& host, const Scratch& scratch) {
       ObjectFactory& storage = *host.logicFactory().GetStorageFactory();
       FileStore* store = MakeStore(storage);
       ASSERT_EQ(store->Open(scratch.file(), durvex::host::kOpenForWriting), 1);
       EXPECT_EQ(store->Write("x", 1), 1);
       store->Close();
       storage.Destroy(store, 0);
     },
     ""},
    {"write_without_open",
     [](Host& host, const Scratch&) {
       ObjectFactory& storage = *host.logicFactory().GetStorageFactory();
       FileStore* store = MakeStore(storage);
       store->Write("x", 1);
       storage.Destroy(store, 0);
     },
     "FileStore.Write without a successful Open"},
    {"close_after_a_failed_open",
     [](Host& host, const Scratch&) {
       // The switch is state of this row's host, so it ends with that host and no later row sees
       // it.
       host.state<FileStoreState>().openFails = true;
       ObjectFactory& storage = *host.logicFactory().GetStorageFactory();
       FileStore* store = MakeStore(storage);
       EXPECT_EQ(store->Open(u"whatever.cfg", durvex::host::kOpenForWriting), 0);
       store->Close();
       storage.Destroy(store, 0);
     },
     "FileStore.Close without a successful Open"},
    {"second_close",
     [](Host& host, const Scratch& scratch) {
       ObjectFactory& storage = *host.logicFactory().GetStorageFactory();
       FileStore* store = MakeStore(storage);
       ASSERT_EQ(store->Open(scratch.file(), durvex::host::kOpenForWriting), 1);
       store->Close();
       // The first Close ended what Open began, so this one is a Close with nothing open and gets
       // the same message as after a failed Open.
       store->Close();
       storage.Destroy(store, 0);
     },
     "FileStore.Close without a successful Open"},
    {"store_used_after_give_back",
     [](Host& host, const Scratch& scratch) {
       ObjectFactory& storage = *host.logicFactory().GetStorageFactory();
       FileStore* store = MakeStore(storage);
       storage.Destroy(store, 0);
       store->Open(scratch.file(), durvex::host::kOpenForWriting);
     },
     "FileStore.Open on FileStore@1 after its give-back"},
    {"control_used_after_give_back",
     [](Host& host, const Scratch&) {
       ObjectFactory& ui = *host.logicFactory().GetUIFactory();
       auto* button =
           static_cast<Control*>(ui.Create(nullptr, kControls, durvex::host::kButtonClass));
       ui.Destroy(button, 0);
       button->SetText(u"Go");
     },
     "after its give-back"},
    {"second_give_back",
     [](Host& host, const Scratch&) {
       ObjectFactory& storage = *host.logicFactory().GetStorageFactory();
       FileStore* store = MakeStore(storage);
       storage.Destroy(store, 0);
       storage.Destroy(store, 0);
     },
     "double give-back of FileStore@1"},
    {"given_to_a_factory_of_another_kind",
     [](Host& host, const Scratch&) {
       FileStore* store = MakeStore(*host.logicFactory().GetStorageFactory());
       // The problem must name both sides, the factory that made the store and the one that was
       // handed it.
       host.logicFactory().GetUIFactory()->Destroy(store, 0);
     },
     "FileStore@1 made by StorageFactory given back to UIFactory"},
    {"given_to_the_storage_factory_of_another_logic_factory",
     [](Host& host, const Scratch&) {
       // A second logic factory on the same host has a storage factory of its own. The kind
       // matches here, so makers must be told apart by instance and not by name.
       SimLogicFactory second(host);
       FileStore* store = MakeStore(*host.logicFactory().GetStorageFactory());
       second.GetStorageFactory()->Destroy(store, 0);
     },
     "FileStore@1 made by one StorageFactory given back to another"},
    {"a_block_freed_twice",
     [](Host& host, const Scratch&) {
       int owner = 0;
       void* block = host.allocator().Allocate(&owner, 8);
       host.allocator().Free(block);
       host.allocator().Free(block);
     },
     "double free of a block"},
    {"a_block_the_host_never_made",
     [](Host& host, const Scratch&) {
       int local = 0;
       host.allocator().Free(&local);
     },
     "free of a foreign block"},
    {"a_block_freed_after_a_service_took_it_over",
     [](Host& host, const Scratch&) {
       int owner = 0;
       void* block = host.allocator().Allocate(&owner, 8);
       host.accounting().TakeOverBlock(block);
       EXPECT_FALSE(host.accounting().IsLiveBlock(block));
       host.allocator().Free(block);
     },
     "double free of a block"},
    {"a_block_taken_over_twice",
     [](Host& host, const Scratch&) {
       int owner = 0;
       void* block = host.allocator().Allocate(&owner, 8);
       host.accounting().TakeOverBlock(block);
       host.accounting().TakeOverBlock(block);
     },
     "take-over of a foreign block"},
    {"a_block_left_live",
     [](Host& host, const Scratch&) {
       int owner = 0;
       void* freed = host.allocator().Allocate(&owner, 8);
       host.allocator().Allocate(&owner, 24);
       host.allocator().Free(freed);
     },
     "leaked block of 24 bytes for owner@1"},
    // Forgetting the ended blocks, as a host that plays one run after another does, makes a
    // second free one of a block this run never saw; the blocks made after it are told apart.
    {"a_block_freed_again_after_the_ended_ones_are_forgotten",
     [](Host& host, const Scratch&) {
       int owner = 0;
       void* block = host.allocator().Allocate(&owner, 8);
       host.allocator().Free(block);
       host.accounting().ForgetEnded();
       host.allocator().Free(block);
     },
     "free of a foreign block"},
    {"blocks_made_after_the_ended_ones_are_forgotten",
     [](Host& host, const Scratch&) {
       int owner = 0;
       std::vector<void*> blocks;
       for (std::uint32_t size : {1u, 2u, 3u})
         blocks.push_back(host.allocator().Allocate(&owner, size));
       for (void* block : blocks)
         host.allocator().Free(block);
       host.accounting().ForgetEnded();
       for (std::uint32_t size : {4u, 0u})
         blocks.push_back(host.allocator().Allocate(&owner, size));
       EXPECT_EQ(host.accounting().LiveBlocks(), 2u);
       EXPECT_EQ(host.accounting().BlockSize(blocks[3]), 4u);
       EXPECT_TRUE(host.accounting().IsLiveBlock(blocks[4]));
       EXPECT_EQ(host.recorder().Name(blocks[3]), "block@4");
       EXPECT_EQ(host.recorder().Name(blocks[4]), "block@5");
       host.allocator().Free(blocks[3]);
       host.allocator().Free(blocks[4]);
       EXPECT_EQ(host.accounting().LiveBlocks(), 0u);
       EXPECT_EQ(host.accounting().BlockSize(blocks[3]), 0u);
     },
     ""},
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name; without it, the
// struct would be shown as raw bytes.
void PrintTo(const MisuseCase& row, std::ostream* out) {
  *out << row.name;
}

class StrictHostTest : public ::testing::TestWithParam<MisuseCase> {};

TEST_P(StrictHostTest, EachMisuseIsAProblemOfTheAccounting) {
  const MisuseCase& row = GetParam();
  // Declared before the host and so destroyed after it: the host is gone by the time the directory
  // is removed.
  const Scratch scratch;
  Host host;
  row.play(host, scratch);
  const std::vector<std::string> problems = host.Problems(/*atEnd=*/true);
  // An empty text needs a branch of its own, as HasSubstr would find it in whatever was reported.
  // The other branch asks for exactly one problem, so a misuse reported twice, or with a second
  // complaint beside it, fails.
  if (row.problem[0] == 0) {
    EXPECT_THAT(problems, IsEmpty());
  } else {
    EXPECT_THAT(problems, ElementsAre(HasSubstr(row.problem)));
  }
}

INSTANTIATE_TEST_SUITE_P(Misuses, StrictHostTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

// What a file store does at its give-back still happens then: the file it held open is closed
// and published, though the object itself stays until the host ends.
TEST(StrictHostGiveBackTest, AStoreGivenBackOpenClosesItsFileThen) {
  const Scratch scratch;
  Host host;
  std::vector<std::string> published;
  // Observing starts before the store exists, so the list still being empty after the Write shows
  // that neither Open nor Write publishes anything.
  host.events().Observe([&](const Event& event) { published.push_back(event.name); });
  ObjectFactory& storage = *host.logicFactory().GetStorageFactory();
  FileStore* store = MakeStore(storage);
  ASSERT_EQ(store->Open(scratch.file(), durvex::host::kOpenForWriting), 1);
  store->Write("abc", 3);
  EXPECT_THAT(published, IsEmpty());
  storage.Destroy(store, 0);
  EXPECT_THAT(published, ElementsAre("file"));
  // The count drops at the give-back and does not wait for the object itself to go.
  EXPECT_EQ(host.accounting().LiveObjects(), 0u);
}

}  // namespace
}  // namespace hostsim
