// With --json the lobby's standard output carries its JSON lines alone: a game that the module
// starts inherits the lobby's standard error as its standard output, so that what it prints
// never reaches a program that reads the lobby's lines.
#pragma once

#include <memory>
#include <ostream>

namespace lobby {

class KeptOutput {
 public:
  // Keeps standard output for the lobby and puts standard error in its place for the rest.
  KeptOutput();
  ~KeptOutput();
  KeptOutput(const KeptOutput&) = delete;
  KeptOutput& operator=(const KeptOutput&) = delete;

  // The lobby's own standard output.
  std::ostream& stream() { return stream_; }

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
  std::ostream stream_;
};

}  // namespace lobby
