// Credential stores for tests: one in memory with scripted failures, one kept in a file so that
// several processes share it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/key_store.hpp"
#include "temp_dir.hpp"

namespace ledgora::test {

class FakeKeyStore final : public platform::KeyStore {
 public:
  std::optional<std::string> secret;           // the entry, when there is one
  std::optional<std::string> open_error;       // open() fails with this
  std::optional<std::string> read_error;       // read() fails with this (e.g. a locked keyring)
  std::optional<std::string> write_error;      // write() fails with this
  int writes = 0;

  Result<void> open() override {
    if (open_error) return fail(*open_error);
    return {};
  }
  platform::KeyLookup read() override {
    platform::KeyLookup lookup;
    if (read_error) {
      lookup.outcome = platform::KeyLookup::Outcome::failed;
      lookup.error = *read_error;
    } else if (secret) {
      lookup.outcome = platform::KeyLookup::Outcome::found;
      lookup.secret = *secret;
    }
    return lookup;
  }
  Result<void> write(std::string_view text) override {
    ++writes;
    if (write_error) return fail(*write_error);
    secret = std::string(text);
    return {};
  }
};

class FileKeyStore final : public platform::KeyStore {
 public:
  explicit FileKeyStore(std::filesystem::path file) : file_(std::move(file)) {}
  Result<void> open() override { return {}; }
  platform::KeyLookup read() override {
    platform::KeyLookup lookup;
    if (std::filesystem::exists(file_)) {
      lookup.outcome = platform::KeyLookup::Outcome::found;
      lookup.secret = read_bytes(file_);
    }
    return lookup;
  }
  Result<void> write(std::string_view text) override {
    write_bytes(file_, std::string(text));
    return {};
  }

 private:
  std::filesystem::path file_;
};

}  // namespace ledgora::test
