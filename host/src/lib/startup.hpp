// Start-up: the set-up step that runs on the event-loop thread before any command is served,
// and the whole program run around it.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>

#include "../oauth/services.hpp"
#include "result.hpp"
#include "shared_states.hpp"

namespace ledgora {

namespace platform {
class KeyStore;
class ShellProbe;
}  // namespace platform

// The roaming application-data folder joined with the application identifier.
Result<std::filesystem::path> resolve_data_dir();

// Steps 2 to 5 of set-up: resolve the data directory, create it, open the store, register
// `vault` and `lock`. On failure nothing is registered and the text says why.
Result<void> set_up(SharedStates& states, const std::function<Result<std::filesystem::path>()>& data_dir,
                    platform::KeyStore& keys);

// The program: builds the shell, runs set-up inside its event loop and keeps the window until it
// is closed. Fatal failures are reported on `errors`; the result is the process exit status.
// `accounts` is where the account commands find the providers: the real ones, except in the test
// hook.
int run_desktop(platform::ShellProbe* probe, std::ostream& errors,
                const oauth::ServiceDirectory& accounts = oauth::real_services());

}  // namespace ledgora
