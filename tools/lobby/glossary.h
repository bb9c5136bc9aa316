// The host texts that the module shows in Chinese, each with a short English gloss for the
// lobby's readable output. JSON keeps the exact text.
#pragma once

#include <string>

namespace lobby {

// `text` followed by " (gloss)" when the text is one the module shows, else `text` itself.
std::string Glossed(const std::string& text);

}  // namespace lobby
