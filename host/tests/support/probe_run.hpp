// Running ledgora-probe (the program with a test hook) from a window test: the script runs in the
// page once it has loaded and the probe prints one JSON report line.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/child_process.hpp"
#include "temp_dir.hpp"

namespace ledgora::test {

inline std::filesystem::path home_dir() { return std::getenv("HOME"); }
inline std::filesystem::path data_dir() { return std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "mx.ledgora.desktop"; }

struct ProbeRun {
  platform::ChildExit exit;
  nlohmann::json report;
  std::string stderr_text;
};

inline Result<platform::ChildProcess> start_probe(const std::string& script, const std::vector<std::string>& extra = {}) {
  std::filesystem::path script_file = home_dir() / "probe-script.js";
  write_bytes(script_file, script);
  platform::ChildSpec spec;
  spec.argv = {LEDGORA_PROBE, "--script", script_file.string()};
  spec.argv.insert(spec.argv.end(), extra.begin(), extra.end());
  return platform::ChildProcess::start(spec);
}

inline ProbeRun finish_probe(platform::ChildProcess& child) {
  ProbeRun run;
  auto exit = child.wait(std::chrono::seconds(90));
  EXPECT_TRUE(exit) << "the probe did not end";
  if (exit) run.exit = *exit;
  run.stderr_text = child.stderr_text();
  auto line = child.stdout_text();
  run.report = nlohmann::json::parse(line.substr(0, line.find('\n')), nullptr, false);
  return run;
}

inline ProbeRun run_probe(const std::string& script, const std::vector<std::string>& extra = {}) {
  auto child = start_probe(script, extra);
  EXPECT_TRUE(child.ok());
  if (!child.ok()) return {};
  return finish_probe(*child);
}

}  // namespace ledgora::test
