// The encrypted record store: JSON records in one SQLite table, each payload sealed with
// AES-256-GCM under a master key kept in the system's credential store.
//
// One connection per process, every statement under one mutex; between processes SQLite's
// locking with a five-second busy wait decides.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "canonical_json.hpp"
#include "record_cipher.hpp"
#include "result.hpp"
#include "sqlite.hpp"

namespace ledgora {

namespace platform {
class KeyStore;
}

struct StoredRecord {
  std::string id;
  Json value;
};

class RecordStore {
 public:
  static Result<std::unique_ptr<RecordStore>> open(const std::filesystem::path& data_dir, platform::KeyStore& keys);

  Result<void> put_record(std::string_view kind, std::string_view id, const Json& value);
  Result<std::optional<Json>> get_record(std::string_view kind, std::string_view id);
  // Newest `updated` first, ties by id ascending. The first row that fails fails the whole list.
  Result<std::vector<StoredRecord>> list_records(std::string_view kind);
  Result<void> delete_record(std::string_view kind, std::string_view id);

  // Runs `work` on the connection under the store lock (maintenance checks, tests). If `work`
  // throws, the lock is left poisoned as for any holder that fails while holding it.
  Result<void> with_database(const std::function<void(sqlite::Database&)>& work);

  RecordStore(const RecordStore&) = delete;
  RecordStore& operator=(const RecordStore&) = delete;

 private:
  RecordStore(std::span<const std::uint8_t, kMasterKeySize> key, sqlite::Database db);

  template <class Work>
  auto locked(Work&& work) -> decltype(work());

  MasterKey key_;
  std::mutex mutex_;
  bool poisoned_ = false;
  sqlite::Database db_;
  sqlite::StatementCache statements_;
};

namespace messages {
inline constexpr std::string_view kKeyStoreUnavailable = "Almacén seguro no disponible: ";
inline constexpr std::string_view kKeyMissingForDatabase =
    "Falta la clave del almacén seguro para la base existente. No se generó una clave nueva ni se modificaron tus datos.";
inline constexpr std::string_view kKeyNotSaved = "No se pudo proteger la clave del proyecto: ";
inline constexpr std::string_view kKeyStoreFailed = "No se pudo abrir el almacén seguro del sistema: ";
inline constexpr std::string_view kKeyDamaged = "Clave de almacén seguro dañada.";
inline constexpr std::string_view kKeySizeInvalid = "Tamaño de clave inválido.";
inline constexpr std::string_view kStoreBusy = "La base está ocupada.";
}  // namespace messages

namespace sql {
inline constexpr std::string_view kSchema =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS records(kind TEXT NOT NULL,id TEXT NOT "
    "NULL,payload BLOB NOT NULL,updated INTEGER NOT NULL,PRIMARY KEY(kind,id));";
inline constexpr std::string_view kPut =
    "INSERT INTO records(kind,id,payload,updated) VALUES(?1,?2,?3,unixepoch()) ON CONFLICT(kind,id) DO UPDATE SET "
    "payload=excluded.payload,updated=excluded.updated";
inline constexpr std::string_view kGet = "SELECT payload FROM records WHERE kind=?1 AND id=?2";
inline constexpr std::string_view kList = "SELECT id,payload FROM records WHERE kind=?1 ORDER BY updated DESC,id";
inline constexpr std::string_view kDelete = "DELETE FROM records WHERE kind=?1 AND id=?2";
}  // namespace sql

}  // namespace ledgora
