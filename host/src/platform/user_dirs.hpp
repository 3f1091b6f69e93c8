// Where per-user files live.
#pragma once

#include <filesystem>

#include "../lib/result.hpp"

namespace ledgora::platform {

// The folder that roams with the user's profile (Windows: RoamingAppData;
// Linux: $XDG_DATA_HOME, by default ~/.local/share). The application's data folder goes inside.
Result<std::filesystem::path> roaming_data_base();

// Where the web view keeps its browser profile and caches. Never the application's data
// folder: that one holds only the store's database.
struct WebProfileDirs {
  std::filesystem::path data;
  std::filesystem::path cache;
};
Result<WebProfileDirs> web_profile_dirs(std::string_view app_id);

// The profile's folders as web_profile_dirs names them, created (or tightened) so that only the
// user may open them, with the web view's HSTS database made ahead as a private file: the web
// view creates what it writes with the usual rights of the session, open to anyone.
Result<WebProfileDirs> prepare_web_profile_dirs(std::string_view app_id);

}  // namespace ledgora::platform
