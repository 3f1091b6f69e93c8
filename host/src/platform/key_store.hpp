// The operating system's credential store, reduced to the one entry that holds the store's
// master key. Production uses the system's store (libsecret on Linux); tests use fakes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "../lib/result.hpp"

namespace ledgora::platform {

struct KeyLookup {
  enum class Outcome {
    found,    // `secret` holds the entry's text
    missing,  // the store answered and has no such entry
    failed,   // the store could not answer (locked, broken, …); `error` says why
  };
  Outcome outcome = Outcome::missing;
  std::string secret;
  std::string error;
};

class KeyStore {
 public:
  virtual ~KeyStore() = default;
  // Reaches the store itself; failing here means no lookup can be trusted.
  virtual Result<void> open() = 0;
  // "Missing" only when the store is sure there is no entry: a locked store is a failure, so a
  // new key is never created for a database whose key is merely out of reach.
  virtual KeyLookup read() = 0;
  virtual Result<void> write(std::string_view secret) = 0;
};

// The entry (service, account) in the system's credential store.
std::unique_ptr<KeyStore> system_key_store(std::string service, std::string account);

}  // namespace ledgora::platform
