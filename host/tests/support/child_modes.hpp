// Test executables re-run themselves as helper processes ("<exe> --child <mode> args…") to
// crash a writer or hold a database lock from another process. Modes register themselves.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/child_process.hpp"

namespace ledgora::test {

using ChildMode = std::function<int(const std::vector<std::string>& args)>;

inline std::map<std::string, ChildMode>& child_modes() {
  static std::map<std::string, ChildMode> modes;
  return modes;
}

struct RegisterChildMode {
  RegisterChildMode(const std::string& name, ChildMode mode) { child_modes()[name] = std::move(mode); }
};

inline platform::ChildSpec child_spec(const std::string& mode, std::vector<std::string> args) {
  platform::ChildSpec spec;
  spec.argv = {platform::current_executable().string(), "--child", mode};
  spec.argv.insert(spec.argv.end(), args.begin(), args.end());
  return spec;
}

}  // namespace ledgora::test
