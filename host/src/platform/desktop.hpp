// The desktop facilities the commands use: the native save dialog, the file calls of an export,
// the default handler of a link, and the window's thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "../lib/result.hpp"

namespace ledgora::platform {

struct FileFilter {
  std::string name;       // shown to the user
  std::string extension;  // without the dot; matched without regard to ASCII case
};

struct SaveDialogSpec {
  std::string title;
  std::string default_name;
  std::optional<FileFilter> filter;
};

class SaveDialog {
 public:
  virtual ~SaveDialog() = default;
  // Shows the dialog modal to the main window and returns at once; `done` runs later on the
  // window's thread with the chosen path, or nothing when the user cancels. Window's thread only.
  virtual void ask(const SaveDialogSpec& spec, std::function<void(std::optional<std::filesystem::path>)> done) = 0;
};

// The file-system calls of an export, one object so that tests can make any of them fail.
class ExportFiles {
 public:
  using Handle = int;
  virtual ~ExportFiles() = default;
  // Creates the file for writing; fails if a file of that name exists.
  virtual Result<Handle> create_exclusive(const std::filesystem::path& path) = 0;
  // Writes every byte, retrying writes the system interrupted.
  virtual Result<void> write_all(Handle file, std::span<const std::uint8_t> bytes) = 0;
  // Flushes the contents to the disk and closes the file.
  virtual Result<void> sync_and_close(Handle file) = 0;
  // Closes a file after a failure.
  virtual void close(Handle file) = 0;
  // Renames, replacing an existing file at `to`.
  virtual Result<void> rename_replace(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual void remove(const std::filesystem::path& path) = 0;
};

ExportFiles& system_export_files();

// Opens `uri` with the desktop's default handler for its scheme; no shell is involved.
Result<void> open_with_default_handler(const std::string& uri);

// Runs `work` on the window's thread (the default main context).
void post_to_main_thread(std::function<void()> work);

// An internationalised domain name in its ASCII form, or nothing when it has none.
std::optional<std::string> domain_to_ascii(const std::string& domain);

}  // namespace ledgora::platform
