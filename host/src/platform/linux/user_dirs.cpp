#include "../user_dirs.hpp"

#include "../private_files.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace ledgora::platform {
namespace {

Result<std::filesystem::path> home_dir() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return std::filesystem::path(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return std::filesystem::path(found->pw_dir);
  return fail("No se encontró la carpeta personal del usuario.");
}

// XDG base directories: the variable when it holds an absolute path (relative values are
// invalid and ignored), otherwise the default under the home folder.
Result<std::filesystem::path> xdg_dir(const char* variable, const char* fallback_under_home) {
  if (const char* value = std::getenv(variable); value && value[0] == '/') return std::filesystem::path(value);
  auto home = home_dir();
  if (!home) return home;
  return *home / fallback_under_home;
}

}  // namespace

Result<std::filesystem::path> roaming_data_base() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }

Result<WebProfileDirs> web_profile_dirs(std::string_view app_id) {
  // Local (non-roaming) state is the XDG counterpart of Windows' LocalAppData, where web views
  // keep their profiles.
  auto state = xdg_dir("XDG_STATE_HOME", ".local/state");
  if (!state) return fail(state.error());
  auto cache = xdg_dir("XDG_CACHE_HOME", ".cache");
  if (!cache) return fail(cache.error());
  return WebProfileDirs{*state / app_id / "webview", *cache / app_id / "webview"};
}

Result<WebProfileDirs> prepare_web_profile_dirs(std::string_view app_id) {
  auto dirs = web_profile_dirs(app_id);
  if (!dirs) return dirs;
  for (const auto& dir : {dirs->data, dirs->cache}) {
    // The application's folder around the profile, then the profile's own.
    if (auto made = make_private_directory(dir.parent_path()); !made) return fail(made.error());
    if (auto made = make_private_directory(dir); !made) return fail(made.error());
  }
  // The web view keeps its HSTS policies in the cache folder.
  if (auto made = make_private_file(dirs->cache / "hsts-storage.sqlite"); !made) return fail(made.error());
  return dirs;
}

}  // namespace ledgora::platform
