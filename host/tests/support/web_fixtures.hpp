// Files the window tests hand to the page: fixtures written by the front end's own TypeScript
// (run with the project's tsx), passed into the page script as Base64 text.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

#include "lib/base64.hpp"
#include "platform/child_process.hpp"
#include "temp_dir.hpp"

namespace ledgora::test {

inline std::filesystem::path web_dir() { return std::filesystem::path(LEDGORA_WEB_DIST).parent_path(); }

inline std::string base64_of(const std::filesystem::path& file) {
  const std::string bytes = read_bytes(file);
  return base64::encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

/** Runs a fixture writer of the front end (a path under web/) into `folder`; fails the test when it fails. */
inline void write_web_fixtures(const std::string& writer, const std::filesystem::path& folder, std::chrono::seconds limit) {
  platform::ChildSpec spec;
  spec.argv = {"node", (web_dir() / "node_modules/tsx/dist/cli.mjs").string(), (web_dir() / writer).string(), folder.string()};
  auto made = platform::ChildProcess::start(spec);
  ASSERT_TRUE(made.ok());
  auto done = made->wait(limit);
  ASSERT_TRUE(done && done->exited && done->code == 0) << made->stderr_text();
}

}  // namespace ledgora::test
