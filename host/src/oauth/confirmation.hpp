// The account that signed in at the end of an authorization, put to the user before anything of
// it is kept. Whoever reads the authorization address on this computer can answer it with their
// own account, so a fresh connection of either provider waits here until the user says that the
// e-mail shown is theirs.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "../lib/record_store.hpp"
#include "../lib/result.hpp"
#include "authorization.hpp"
#include "connections.hpp"

namespace ledgora::oauth {

namespace messages {
inline constexpr std::string_view kNothingToConfirm =
    "No hay una conexión de ChatGPT por confirmar. Vuelve a conectar tu cuenta.";
inline constexpr std::string_view kNoGoogleAccountToConfirm =
    "No hay una cuenta de Google por confirmar. Vuelve a abrir la exportación.";
}  // namespace messages

// A finished authorization the user has not answered for yet, with the work that waits for it
// (for Google, the export that asked for the connection).
struct AwaitingConnection {
  ProviderKind provider = ProviderKind::openai;
  Credential credential;
  Json errand;
};

// At most one connection waits, in memory only: closing the program, a new attempt or a
// disconnect forgets it, and nothing of it reaches the store until the user confirms it.
class AwaitingConfirmation {
 public:
  void hold(AwaitingConnection waiting) {
    std::lock_guard guard(mutex_);
    held_ = std::move(waiting);
  }
  // The connection that waits for `provider`, taken out; nothing when none waits for it (one of
  // another provider is forgotten all the same: the user answered a question nobody asked).
  std::optional<AwaitingConnection> take(ProviderKind provider) {
    std::lock_guard guard(mutex_);
    auto waiting = std::exchange(held_, std::nullopt);
    if (waiting && waiting->provider != provider) return std::nullopt;
    return waiting;
  }
  void clear() {
    std::lock_guard guard(mutex_);
    held_.reset();
  }

 private:
  std::mutex mutex_;
  std::optional<AwaitingConnection> held_;
};

// Runs the authorization and holds its connection, with `errand`, for the user's answer; answers
// the e-mail to put to them. A failed OpenAI authorization forgets any pending client registration:
// the remembered client may be the cause (one slipped in by whoever called back first).
Result<std::string> authorize_for_confirmation(const AuthorizationInput& input, const AuthorizationServices& services,
                                               AwaitingConfirmation& awaiting, Json errand = nullptr);

// The user's answer about the connection that waits for `provider`. Kept, it becomes the
// provider's active connection (OpenAI's registered client is remembered until the caller has
// finished with it) and is answered; declined, it is forgotten with any pending client
// registration and the answer is nothing.
Result<std::optional<AwaitingConnection>> settle_confirmation(RecordStore& store, AwaitingConfirmation& awaiting,
                                                              ProviderKind provider, bool keep);

}  // namespace ledgora::oauth
