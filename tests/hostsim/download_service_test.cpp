// The stand-in download service's record of a start: the transcript line, the event and the
// copies of the arguments all show the same URLs, in their order, each as it was passed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/download_service.h"
#include "hostsim/core/host.h"
#include "hostsim/download/download_service.h"

namespace hostsim {
namespace {

using ::testing::ElementsAre;

struct StartCase {
  const char* name;
  bool inDirectory;
  const char* line;  // the transcript line
};

// URLs with the characters a quoted form escapes, one beyond ASCII, an empty one and a null.
const StartCase kStartCases[] = {
    {"StartDownload", false,
     R"(DownloadService.StartDownload(9, 0, "Pine", 5, ["http://a/\"q\".exe", "C:\\x\\y", )"
     R"("http://b/é", "", null], 1, 0) -> 1)"},
    {"StartDownloadInDirectory", true,
     R"(DownloadService.StartDownloadInDirectory(9, 0, "Pine", 5, ["http://a/\"q\".exe", )"
     R"("C:\\x\\y", "http://b/é", "", null], 1, 0, "D:\\dl") -> 1)"},
};

class DownloadStartTest : public ::testing::TestWithParam<StartCase> {};

// Watched or not (the line is then quoted from the units, not from the event's UTF-8), the line
// is the same.
TEST_P(DownloadStartTest, RecordsEveryUrlAsPassed) {
  for (const bool observed : {true, false}) {
    SCOPED_TRACE(observed ? "observed" : "not observed");
    Host host;
    auto* service = host.GlobalService<SimDownloadService>(durvex::host::kDownloadService);
    ASSERT_NE(service, nullptr);
    std::vector<std::vector<std::string>> eventUrls;
    if (observed) {
      host.events().Observe([&](const Event& event) {
        for (const auto& [key, value] : event.fields)
          if (key == "urls") eventUrls.push_back(std::get<std::vector<std::string>>(value));
      });
    }
    std::u16string texts[] = {u"http://a/\"q\".exe", u"C:\\x\\y", u"http://b/é", u""};
    char16_t* urls[] = {texts[0].data(), texts[1].data(), texts[2].data(), texts[3].data(),
                        nullptr};
    host.recorder().Clear();
    const int result =
        GetParam().inDirectory
            ? service->StartDownloadInDirectory(9, 0, u"Pine", 5, urls, 1, 0, u"D:\\dl")
            : service->StartDownload(9, 0, u"Pine", 5, urls, 1, 0);
    EXPECT_EQ(result, 1);
    EXPECT_THAT(host.recorder().Lines("DownloadService."), ElementsAre(GetParam().line));
    if (observed) {
      EXPECT_THAT(eventUrls,
                  ElementsAre(ElementsAre("http://a/\"q\".exe", "C:\\x\\y", "http://b/é", "", "")));
    }
    const std::vector<DownloadStart>& starts = host.state<DownloadServiceState>().starts;
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_THAT(starts[0].urls, ElementsAre(texts[0], texts[1], texts[2], u"", u""));
    EXPECT_EQ(starts[0].nullUrls, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Starts, DownloadStartTest, ::testing::ValuesIn(kStartCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace hostsim
