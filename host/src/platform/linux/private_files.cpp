/*
 * Creates folders and files that only their owner can use, and tightens the modes of ones that
 * already exist. make_private_directory first creates missing parents with default modes, then
 * makes the final folder at 0700 and resets its permission bits if they differ. make_private_file
 * creates a new file at 0600. If the file already exists, it hands over to restrict_existing_file,
 * which chmods it to 0600.
 */
#include "../private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace ledgora::platform {
namespace {

constexpr mode_t kOwnerFolder = 0700;
constexpr mode_t kOwnerFile = 0600;

// Reads errno, so it must run right after the failing call, before anything else can overwrite it.
Result<void> system_failure() { return fail(std::strerror(errno)); }

}  // namespace

Result<void> make_private_directory(const std::filesystem::path& dir) {
  std::error_code ec;
  if (dir.has_parent_path()) {
    std::filesystem::create_directories(dir.parent_path(), ec);
    if (ec) return fail(ec.message());
  }
  // mkdir's mode is narrowed by the umask, never widened: 0700 stays 0700 or less.
  if (::mkdir(dir.c_str(), kOwnerFolder) != 0 && errno != EEXIST) return system_failure();
  struct stat info {};
  if (::stat(dir.c_str(), &info) != 0) return system_failure();
  if (!S_ISDIR(info.st_mode)) return fail(std::strerror(ENOTDIR));
  // A folder left by an earlier version (0755) is tightened at every start.
  if ((info.st_mode & 07777) != kOwnerFolder && ::chmod(dir.c_str(), kOwnerFolder) != 0) return system_failure();
  return {};
}

Result<void> make_private_file(const std::filesystem::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerFile);
  if (fd >= 0) {
    ::close(fd);
    return {};
  }
  if (errno != EEXIST) return system_failure();
  return restrict_existing_file(file);
}

Result<void> restrict_existing_file(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    // A file removed since the failed create needs no tightening, so this counts as success.
    if (errno == ENOENT) return {};
    return system_failure();
  }
  if ((info.st_mode & 07777) != kOwnerFile && ::chmod(file.c_str(), kOwnerFile) != 0) return system_failure();
  return {};
}

}  // namespace ledgora::platform
