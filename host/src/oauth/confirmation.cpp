#include "confirmation.hpp"

namespace ledgora::oauth {
namespace {

Result<void> forget_pending_registration(RecordStore& store, ProviderKind provider) {
  // Only OpenAI registers a client per installation; Google's is the user's own.
  if (provider != ProviderKind::openai) return {};
  return store.delete_record("settings", kPendingRegistrationRecord);
}

}  // namespace

Result<std::string> authorize_for_confirmation(const AuthorizationInput& input, const AuthorizationServices& services,
                                               AwaitingConfirmation& awaiting, Json errand) {
  const ProviderKind provider = input.google ? ProviderKind::google : ProviderKind::openai;
  auto authorized = run_authorization(input, services);
  if (!authorized) {
    // The authorization's own message is what the user reads.
    if (input.store) (void)forget_pending_registration(*input.store, provider);
    return fail(authorized.error());
  }
  std::string email = authorized->email;
  awaiting.hold({provider, std::move(*authorized), std::move(errand)});
  return email;
}

Result<std::optional<AwaitingConnection>> settle_confirmation(RecordStore& store, AwaitingConfirmation& awaiting,
                                                              ProviderKind provider, bool keep) {
  std::optional<AwaitingConnection> waiting = awaiting.take(provider);
  if (!waiting)
    return fail(std::string(provider == ProviderKind::openai ? messages::kNothingToConfirm : messages::kNoGoogleAccountToConfirm));
  if (!keep) {
    if (auto removed = forget_pending_registration(store, provider); !removed) return fail(removed.error());
    return std::optional<AwaitingConnection>();
  }
  // From here a failure of the caller's own work leaves the connection stored, and OpenAI's
  // registered client remembered, so that the next attempt reuses them.
  if (provider == ProviderKind::openai) {
    const Json pending = {{"clientId", waiting->credential.clientId}};
    if (auto put = store.put_record("settings", kPendingRegistrationRecord, pending); !put) return fail(put.error());
  }
  if (auto saved = save_connection(store, provider, waiting->credential); !saved) return fail(saved.error());
  return std::move(waiting);
}

}  // namespace ledgora::oauth
