// The holder of a host object: it gives its object back once, through the factory at hand,
// else through the one that made it, and asks for the factory at hand only when it holds one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "host/host_object.h"

namespace durvex::host {
namespace {

using ::testing::ElementsAreArray;

// Every Destroy, as "factory:object".
std::vector<std::string> destroyed;

// A factory that allocates nothing: Create hands out the address of its own member, and Destroy
// only adds a line to the shared record. A line such as "other:foreign" thus says who took the
// object back and whether that factory had made it.
class NamedFactory final : public ObjectFactory {
 public:
  explicit NamedFactory(std::string name) : name_(std::move(name)) {}
  void* Create(void*, const char16_t*, std::uint32_t) override { return &made_; }
  void Destroy(void* object, int flag) override {
    // A nonzero flag adds a suffix, so the plain strings in the cases also demand a flag of 0.
    destroyed.push_back(name_ + ":" + (object == &made_ ? "own" : "foreign") +
                        (flag == 0 ? "" : " flag"));
  }

 private:
  std::string name_;
  // Only its address matters, as the identity of the object made.
  int made_ = 0;
};

struct Thing {};

struct GiveBackCase {
  const char* name;
  // Plays with a holder of an object made by `maker`; `other` is another factory.
  std::function<void(NamedFactory& maker, NamedFactory& other, int& asked)> play;
  // Compared in order and in full, so a second Destroy of the same object fails the case.
  std::vector<std::string> destroyed;
  int asked;  // how often the factory at hand was asked for
};

using Held = HostObject<Thing>;

Held MadeBy(NamedFactory& maker) {
  return Held::Make(&maker, nullptr, u"Zemdra.dll", 1);
}

const GiveBackCase kCases[] = {
    {"the_factory_at_hand_takes_it",
     [](NamedFactory& maker, NamedFactory& other, int& asked) {
       Held held = MadeBy(maker);
       // The comma counts the call and then yields the factory. The cast gives the lambda the base
       // pointer type, which the null variant needs too, since a bare nullptr would have another
       // type.
       held.GiveBackTo([&] { return ++asked, static_cast<ObjectFactory*>(&other); });
       held.GiveBack(&other);  // empty now: nothing more
     },
     {"other:foreign"},
     1},
    {"without_one_its_maker_takes_it",
     [](NamedFactory& maker, NamedFactory&, int& asked) {
       Held held = MadeBy(maker);
       held.GiveBackTo([&] { return ++asked, static_cast<ObjectFactory*>(nullptr); });
     },
     {"maker:own"},
     1},
    {"an_empty_holder_asks_for_no_factory",
     [](NamedFactory&, NamedFactory& other, int& asked) {
       Held held;
       held.GiveBackTo([&] { return ++asked, static_cast<ObjectFactory*>(&other); });
       // Without a factory Make yields an empty holder, so neither holder here has anything to
       // give back.
       Held none = Held::Make(nullptr, nullptr, u"Zemdra.dll", 1);
       EXPECT_FALSE(none);
     },
     {},
     0},
    {"a_holder_that_ends_holding_gives_it_to_its_maker",
     [](NamedFactory& maker, NamedFactory&, int&) { Held held = MadeBy(maker); },
     {"maker:own"},
     0},
    {"a_released_object_is_not_given_back",
     [](NamedFactory& maker, NamedFactory&, int&) {
       Held held = MadeBy(maker);
       // The raw pointer can be dropped, because it points into the maker and owns no memory.
       EXPECT_NE(held.release(), nullptr);
       EXPECT_EQ(held, nullptr);
     },
     {},
     0},
    {"a_moved_object_goes_back_once",
     [](NamedFactory& maker, NamedFactory& other, int&) {
       Held first = MadeBy(maker);
       Held second = std::move(first);
       // The move emptied this holder, so the call does nothing. Had it kept the pointer,
       // "other:foreign" would be recorded before the maker's line.
       first.GiveBack(&other);
       EXPECT_EQ(second.maker(), &maker);
     },
     {"maker:own"},
     0},
    {"a_holder_assigned_anew_gives_its_old_object_back_first",
     [](NamedFactory& maker, NamedFactory& other, int&) {
       Held held = MadeBy(other);
       // The new object is made first, then the assignment gives the old one to its maker, the
       // other factory. The null below makes the new one fall back to its own maker.
       held = MadeBy(maker);
       held.GiveBack(nullptr);
     },
     {"other:own", "maker:own"},
     0},
};

class HostObjectTest : public ::testing::TestWithParam<GiveBackCase> {};

// GoogleTest finds this by argument lookup and prints the case's name instead of its bytes.
void PrintTo(const GiveBackCase& row, std::ostream* out) {
  *out << row.name;
}

TEST_P(HostObjectTest, GivesItsObjectBackOnceByTheOneRule) {
  const GiveBackCase& row = GetParam();
  // The record is global and outlives a case, so it has to start empty.
  destroyed.clear();
  int asked = 0;
  {
    // The factories are declared outside the play function, so they are still alive when its
    // holders are destroyed and call back into them.
    NamedFactory maker("maker");
    NamedFactory other("other");
    row.play(maker, other, asked);
  }
  EXPECT_THAT(destroyed, ElementsAreArray(row.destroyed));
  EXPECT_EQ(asked, row.asked);
}

// The case name becomes part of the test name, so it has to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Holders, HostObjectTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace durvex::host
