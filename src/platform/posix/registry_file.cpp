// The problems and the values of a .reg file, as lines for the host log and for the tools.
#include "platform/registry_file.h"

#include "platform/posix/registry_format.h"
#include "platform/posix/text_file.h"

namespace durvex::platform::posix {

std::vector<std::string> DescribeProblems(std::string_view file, const RegistryContent& content) {
  std::vector<std::string> lines;
  for (const RegistryProblem& problem : content.problems())
    lines.push_back(std::string(file) + ":" + std::to_string(problem.line) + ": " + problem.reason);
  if (const std::size_t more = content.problemCount() - content.problems().size(); more > 0) {
    lines.push_back(std::string(file) + ": " + std::to_string(more) +
                    (more == 1 ? " more line skipped or value dropped"
                               : " more lines skipped or values dropped") +
                    "; only the first " + std::to_string(content.problems().size()) + " are named");
  }
  return lines;
}

}  // namespace durvex::platform::posix

namespace durvex::platform {

std::optional<std::vector<std::string>> RegistryFileProblems(const std::string& nativePath) {
  const auto bytes = posix::ReadFileBytes(nativePath);
  if (!bytes) return std::nullopt;
  return posix::DescribeProblems(nativePath, posix::RegistryContent(*bytes));
}

RegistryFileValues::RegistryFileValues(std::string_view fileBytes)
    : content_(std::make_unique<posix::RegistryContent>(fileBytes)) {}

RegistryFileValues::~RegistryFileValues() = default;

bool RegistryFileValues::Holds(std::u16string_view keyPath, std::u16string_view valueName) const {
  return content_->Find(keyPath, valueName) != nullptr;
}

}  // namespace durvex::platform
