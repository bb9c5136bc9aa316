#include "hostsim/gantrel/message_box.h"
#include "hostsim/core/exact_text.h"

#include <cstdarg>

#include "hostsim/core/catalog.h"
#include "hostsim/core/event_catalog.h"
#include "hostsim/core/host.h"
#include "support/text.h"
#include "support/utf.h"

namespace hostsim {

using durvex::support::View;

namespace {

// Keeps null apart from empty: a null label gives nullopt, while u"" gives a present but empty
// string.
std::optional<std::u16string> Optional(const char16_t* text) {
  if (text == nullptr) return std::nullopt;
  return std::u16string(View(text));
}

// The host's formatting of a message: %s takes a UTF-16 text, %d and %u an int, %% a percent
// sign; any other conversion stands as written.
std::u16string FormatMessage(const char16_t* format, va_list args) {
  std::u16string out;
  for (const char16_t* p = format; p != nullptr && *p != 0; ++p) {
    // A percent sign that ends the format has no conversion to read, so it is copied like any
    // other character: "50%" stays "50%".
    if (*p != u'%' || p[1] == 0) {
      out += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case u's':
        out += View(va_arg(args, const char16_t*));
        break;
      case u'd':
        // The digits and the minus sign are ASCII, so widening each char gives the right UTF-16
        // unit.
        for (char c : std::to_string(va_arg(args, int)))
          out += static_cast<char16_t>(c);
        break;
      case u'u':
        for (char c : std::to_string(va_arg(args, unsigned)))
          out += static_cast<char16_t>(c);
        break;
      case u'%':
        out += u'%';
        break;
      // No argument is taken here, so later conversions keep their places: "%x %d" with 7 gives
      // "%x 7".
      default:
        out += u'%';
        out += *p;
    }
  }
  return out;
}

}  // namespace

void SimMessageBox::Show(ShownMessage message) {
  MessageBoxState& state = host_.state<MessageBoxState>();
  if (++uses_ == 2) state.reused.push_back(host_.recorder().Name(Interface()));
  if (message.form == "ShowChoiceBox") {
    host_.events().Publish(
        kChoiceEvent.New()
            .With(kChoiceEvent["buttons"], ExactUtf8(message.buttons.value_or(u"")))
            .With(kChoiceEvent["answer"], std::int64_t{message.answer}));
  } else {
    host_.events().Publish(kMessageEvent.New()
                               .With(kMessageEvent["form"], message.form)
                               .With(kMessageEvent["text"], ExactUtf8(message.text)));
  }
  state.shown.push_back(std::move(message));
}

int SimMessageBox::ShowMessageBox(int kind, const char16_t* text, const char16_t* buttonLabel,
                                  const char16_t* string1, const char16_t* string2,
                                  durvex::platform::WindowHandle owner, int n1, int n2, int n3,
                                  int n4, int n5) {
  host_.accounting().Used(Interface(), "MessageBox.ShowMessageBox");
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Call("MessageBox.ShowMessageBox", kind, text, buttonLabel, string1,
                                string2, owner, n1, n2, n3, n4, n5));
  Show({"ShowMessageBox",
        std::u16string(View(text)),
        Optional(buttonLabel),
        Optional(string1),
        Optional(string2),
        owner,
        "",
        {kind, n1, n2, n3, n4, n5}});
  return 1;
}

int SimMessageBox::ShowChoiceBox(char16_t* text, const char16_t* buttonLabels,
                                 durvex::platform::WindowHandle owner, int n1, int n2, int n3) {
  MessageBoxState& state = host_.state<MessageBoxState>();
  int answer = state.defaultChoice;
  // The fault is asked first and leaves the queue alone: with 1 and 2 queued and a fault on the
  // first call, the answers are 0, 1, 2.
  if (host_.faults().Countdown("MessageBox.ShowChoiceBox")) {
    answer = 0;  // the box could not be shown: no button was pressed
  } else if (!state.choices.empty()) {
    answer = state.choices.front();
    state.choices.pop_front();
  }
  host_.accounting().Used(Interface(), "MessageBox.ShowChoiceBox");
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Call("MessageBox.ShowChoiceBox", static_cast<const char16_t*>(text),
                                buttonLabels, owner, n1, n2, n3) +
                  " -> " + std::to_string(answer));
  Show({"ShowChoiceBox",
        std::u16string(View(text)),
        Optional(buttonLabels),
        std::nullopt,
        std::nullopt,
        owner,
        "",
        {n1, n2, n3},
        answer});
  return answer;
}

int SimMessageBox::ShowMessageBoxFormat(durvex::host::Control* parent, int n1, int n2,
                                        const char16_t* format, ...) {
  va_list args;
  // The conversions in the format must match the arguments in number and type, since va_arg cannot
  // check them.
  va_start(args, format);
  std::u16string text = FormatMessage(format, args);
  va_end(args);
  host_.accounting().Used(Interface(), "MessageBox.ShowMessageBoxFormat");
  Recorder& recorder = host_.recorder();
  // The name is kept instead of the pointer, so the kept message does not depend on the control's
  // lifetime.
  const std::string parentName = recorder.Name(parent);
  recorder.Record(recorder.Call("MessageBox.ShowMessageBoxFormat", parentName, n1, n2, format) +
                  " -> " + recorder.Show(text));
  Show({"ShowMessageBoxFormat",
        std::move(text),
        std::nullopt,
        std::nullopt,
        std::nullopt,
        0,
        parentName,
        {n1, n2}});
  return 1;
}

int SimMessageBox::ShowMessageBoxEx(int kind, const char16_t* text, const char16_t* buttonLabel,
                                    const char16_t* string1, const char16_t* string2,
                                    durvex::platform::WindowHandle owner, int n1, int n2, int n3,
                                    int n4, int n5, int n6, int n7, int n8) {
  host_.accounting().Used(Interface(), "MessageBox.ShowMessageBoxEx");
  Recorder& recorder = host_.recorder();
  recorder.Record(recorder.Call("MessageBox.ShowMessageBoxEx", kind, text, buttonLabel, string1,
                                string2, owner, n1, n2, n3, n4, n5, n6, n7, n8));
  Show({"ShowMessageBoxEx",
        std::u16string(View(text)),
        Optional(buttonLabel),
        Optional(string1),
        Optional(string2),
        owner,
        "",
        {kind, n1, n2, n3, n4, n5, n6, n7, n8}});
  return 1;
}

// Runs during static initialization and enters a factory that makes a new box, with its use count
// at 0, on each call.
static Registration registration([] {
  RegisterObjectClass(u"Gantrel.dll", durvex::host::kMessageBoxClass, "MessageBox",
                      [](Host& host, void*) { return std::make_unique<SimMessageBox>(host); });
});

}  // namespace hostsim
