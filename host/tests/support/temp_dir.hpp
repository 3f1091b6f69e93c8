// A fresh folder under the system's temporary directory, removed with everything in it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/random.hpp"

namespace ledgora::test {

// Owns one directory for its lifetime. Copying is deleted so that exactly one object removes it.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "ledgora-test-") {
    std::array<std::uint8_t, 8> bytes{};
    (void)platform::fill_random(bytes);
    std::string name = prefix;
    // Each random byte becomes two lowercase hex digits, high nibble first: 0x3f gives '3' (0x3f
    // >> 4 = 3), then 'f' (0x3f & 15 = 15). The name is therefore the prefix plus 16 characters.
    for (auto b : bytes) name += "0123456789abcdef"[b >> 4], name += "0123456789abcdef"[b & 15];
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A missing or unreadable file gives an empty string.
inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

}  // namespace ledgora::test
