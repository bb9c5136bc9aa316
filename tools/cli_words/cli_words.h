// The argument parser's message for an error that a tool's own checks leave to it, in the
// tools' words: no capitalised phrases of the parser, the option named first.
#pragma once

#include <CLI/CLI.hpp>

#include <cctype>
#include <string>

namespace cli_words {

inline std::string Rephrased(const CLI::ParseError& error) {
  std::string text = error.what();
  const std::size_t colon = text.find(':');
  if (colon != std::string::npos && text.find("At Most") != std::string::npos) {
    return text.substr(0, colon) + " is given more than once; it takes one value";
  }
  if (colon != std::string::npos && text.find("required") != std::string::npos) {
    return text.substr(0, colon) + " needs a value";
  }
  if (colon != std::string::npos && text.find("not expected") != std::string::npos) {
    return "unexpected argument" + text.substr(colon);
  }
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return "cannot read the command line (" + text + ")";
}

}  // namespace cli_words
