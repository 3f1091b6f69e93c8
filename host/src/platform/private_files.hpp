// Folders and files that only the user who runs the program may open: the data folder and the
// store's database with the files SQLite creates beside it.
#pragma once

#include <filesystem>

#include "../lib/result.hpp"

namespace ledgora::platform {

// Creates `dir` (and missing parents, which get the system's usual rights) and leaves `dir` itself
// open to its owner only, tightening a folder that already exists. Fails with the system's text.
Result<void> make_private_directory(const std::filesystem::path& dir);

// Creates `file` empty and open to its owner only when it does not exist, and tightens it when it
// does. SQLite gives its write-ahead log and shared-memory files the rights of the database file.
Result<void> make_private_file(const std::filesystem::path& file);

// Tightens `file` to its owner when it exists; a missing file is not an error.
Result<void> restrict_existing_file(const std::filesystem::path& file);

}  // namespace ledgora::platform
