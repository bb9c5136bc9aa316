// The label font: its attributes, its localized face name, and who deletes it.
#include <gmock/gmock.h>

#include "dialog/dialog_fixture.h"
#include "dialog/label_font.h"

namespace durvex::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks the font of the dialog's label from the lookup of its face name to its deletion. The face
// name comes from two host calls in a row, first the current language and then a constant in that
// language, and a failure in either leaves the name empty without stopping the font. The dialog
// makes the font while its window opens, gives it to the label and keeps it until the object is
// destroyed. Some tests call the lookup directly, while the others run whole dialogs and read the
// fonts and the transcript.
class LabelFontTest : public DialogTest {
 protected:
  hostsim::LocalizationState& Localization() { return host.state<hostsim::LocalizationState>(); }
  // The dialog is already released when this returns, so the deletions are in the transcript.
  void RunToCancel() { Run(nullptr, {UserAction::Click(hostsim::kCancelButtonId)}); }
};

TEST_F(LabelFontTest, FaceNameComesFromTheCurrentLanguagesConstant) {
  const std::u16string longFace(300, u'f');
  struct Row {
    const char* name;
    std::optional<std::u16string> language;
    std::optional<std::u16string> constant;  // C_ID_S_12 of "Other" in that language
    std::u16string face;
    bool asksForConstant;
  };
  // The language is read into 6 units, null included: "zh-CN" takes exactly 6, while "zh-Han"
  // would need 7, so the lookup stops before it asks for the constant. The face is read into 260
  // units, so a name of 300 is cut to 259.
  const Row rows[] = {
      {"five-character language", u"zh-CN", u"雅黑", u"雅黑", true},
      {"shorter language", u"en", u"Lobby Sans", u"Lobby Sans", true},
      {"six characters do not fit", u"zh-Han", u"雅黑", u"", false},
      {"no language", std::nullopt, u"雅黑", u"", false},
      {"no constant", u"zh-CN", std::nullopt, u"", true},
      {"a face that fills the buffer", u"zh-CN", longFace, longFace.substr(0, 259), true},
  };
  for (const Row& row : rows) {
    hostsim::Host local;
    auto& localization = local.state<hostsim::LocalizationState>();
    localization.language = row.language;
    localization.constants.clear();
    // The constant is stored under its language, so without a language there is no key to store it
    // under.
    if (row.language && row.constant) {
      localization.constants[{*row.language, u"Other", u"C_ID_S_12"}] = *row.constant;
    }
    EXPECT_EQ(support::View(dialog::GetLocalizedFontFace()), row.face) << row.name;
    EXPECT_EQ(local.recorder().Lines("Sorvenk.Localization_Constant_GetString").size(),
              row.asksForConstant ? 1u : 0u)
        << row.name;
  }
  host.MakeCurrent();
}

TEST_F(LabelFontTest, FaceNameBufferIsSharedAndOverwritten) {
  Localization().constants[{u"zh-CN", u"Other", u"C_ID_S_12"}] = u"First";
  const char16_t* first = dialog::GetLocalizedFontFace();
  Localization().constants[{u"zh-CN", u"Other", u"C_ID_S_12"}] = u"Second";
  const char16_t* second = dialog::GetLocalizedFontFace();
  // Compares the pointers, not the texts. A caller has to use or copy the name before the next
  // lookup, since the first pointer now reads "Second" as well.
  EXPECT_EQ(first, second);
  EXPECT_EQ(support::View(first), u"Second");
}

TEST_F(LabelFontTest, FontHasTheGivenAttributesAlsoWithoutAFaceName) {
  for (bool withFace : {true, false}) {
    hostsim::Host local;
    // Without a language the face name stays empty, but the font must still be made with the same
    // attributes.
    if (!withFace) local.state<hostsim::LocalizationState>().language.reset();
    local.state<hostsim::UiState>().actions = {UserAction::Click(hostsim::kCancelButtonId)};
    {
      ComponentPtr<Dialog> dialog = MakeComponent<Dialog>(component::kDirectoryDialogClassId);
      dialog->SetLogicFactory(&local.logicFactory());
      dialog->ShowBrowseDialog(kOwner, nullptr);
    }
    // The list still holds the font although the dialog has been destroyed by now, so its
    // attributes can be read here.
    ASSERT_EQ(local.desktop().fonts().size(), 1u) << withFace;
    const platform::FontAttributes& a = local.desktop().fonts()[0].attributes;
    EXPECT_EQ(local.desktop().fonts()[0].faceName, withFace ? u"Lobby Sans" : u"") << withFace;
    EXPECT_EQ(std::vector<int>({a.height, a.width, a.escapement, a.orientation, a.weight}),
              std::vector<int>({16, 0, 0, 0, 400}))
        << withFace;
    // Widened to 32 bits so that the values compare and print as numbers. The last one, 0x22, is
    // the 34 in the transcript of the full run.
    EXPECT_EQ(
        std::vector<std::uint32_t>({a.italic, a.underline, a.strikeOut, a.charSet, a.outPrecision,
                                    a.clipPrecision, a.quality, a.pitchAndFamily}),
        std::vector<std::uint32_t>({0, 0, 0, 1, 2, 0, 2, 0x22}))
        << withFace;
    EXPECT_THAT(local.Problems(/*atEnd=*/true), IsEmpty()) << withFace;
  }
  host.MakeCurrent();
}

TEST_F(LabelFontTest, WithoutALabelNoFontIsMade) {
  // The face name is looked up only for an existing label, so without one neither the language nor
  // the constant is requested.
  host.faults().FailCreate(u"Trovane.dll", host::kStaticTextClass);
  RunToCancel();
  EXPECT_THAT(host.desktop().fonts(), IsEmpty());
  EXPECT_THAT(host.recorder().Lines("Sorvenk."), IsEmpty());
}

TEST_F(LabelFontTest, AFailedFontLeavesTheLabelWithTheZeroHandleAndIsNeverDeleted) {
  ScopedOverride noFont(&platform::Operations::makeFont,
                        [](const platform::FontAttributes&) { return platform::GdiHandle{0}; });
  RunToCancel();
  // The label is still given the font, here as handle 0. At the end the dialog skips that handle
  // and deletes only the image.
  EXPECT_THAT(host.recorder().Lines("StaticText@1.text.SetFont"),
              ElementsAre("StaticText@1.text.SetFont(0, 1)"));
  // Only the title image is deleted.
  EXPECT_THAT(host.recorder().Lines("Gdi.DeleteObject"), ElementsAre("Gdi.DeleteObject(image@1)"));
}

TEST_F(LabelFontTest, TwoDialogsEachDeleteTheirOwnFont) {
  // Both dialogs draw on one queue, so each show takes one of the two clicks.
  Script(
      {UserAction::Click(hostsim::kCancelButtonId), UserAction::Click(hostsim::kCancelButtonId)});
  ComponentPtr<Dialog> first = MakeDialog();
  ComponentPtr<Dialog> second = MakeDialog();
  Show(*first, nullptr);
  Show(*second, nullptr);
  // Both modal runs are over, yet both fonts live: a font lasts as long as its dialog object, not
  // just as long as the window is shown.
  EXPECT_EQ(host.desktop().LiveGdiObjects("font"), 2u);
  EXPECT_THAT(host.recorder().Lines("StaticText@2.text.SetFont"),
              ElementsAre("StaticText@2.text.SetFont(font@2, 1)"));
  first.reset();
  EXPECT_THAT(host.recorder().Lines("Gdi.DeleteObject(font"),
              ElementsAre("Gdi.DeleteObject(font@1)"));
  second.reset();
  EXPECT_THAT(host.recorder().Lines("Gdi.DeleteObject(font"),
              ElementsAre("Gdi.DeleteObject(font@1)", "Gdi.DeleteObject(font@2)"));
}

TEST_F(LabelFontTest, FontIsDeletedAfterTheControlsAreGone) {
  RunToCancel();
  const auto lines = host.recorder().Lines();
  // The label uses the font without owning it, so the font goes last, after the controls have been
  // destroyed and the subscription has ended.
  EXPECT_EQ(lines.back(), "Gdi.DeleteObject(font@1)");
  EXPECT_EQ(lines[lines.size() - 2], "EventHub.Unsubscribe(20496, ShowHideSink@1)");
}

}  // namespace
}  // namespace durvex::testing
