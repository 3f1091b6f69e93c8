#include "record_store.hpp"

#include <openssl/crypto.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "../platform/key_store.hpp"
#include "../platform/private_files.hpp"
#include "../platform/random.hpp"
#include "app_config.hpp"
#include "base64.hpp"

namespace ledgora {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// Wipes a text that held the master key once it is no longer needed.
struct SecretText {
  std::string text;
  ~SecretText() { OPENSSL_cleanse(text.data(), text.size()); }
};

Result<std::string> create_key_text() {
  std::array<std::uint8_t, kMasterKeySize> bytes{};
  if (auto r = platform::fill_random(bytes); !r) return fail(r.error());
  std::string text = base64::encode(bytes);
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return text;
}

// Runs work(0) … work(count - 1) on up to four threads, this one included. An exception from any
// of them is rethrown here once all have stopped.
template <class Work>
void for_each_index(std::size_t count, Work&& work) {
  const std::size_t threads = count < 16 ? 1 : std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), 4);
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failure_mutex;
  auto drain = [&] {
    try {
      for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
    } catch (...) {
      std::lock_guard guard(failure_mutex);
      if (!failure) failure = std::current_exception();
      next = count;
    }
  };
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(drain);
  drain();
  for (auto& helper : helpers) helper.join();
  if (failure) std::rethrow_exception(failure);
}

Json parse_plaintext(const std::string& plaintext, std::string& error) {
  auto value = read_json(plaintext);
  if (!value) {
    error = value.error();
    return Json();
  }
  return std::move(*value);
}

}  // namespace

RecordStore::RecordStore(std::span<const std::uint8_t, kMasterKeySize> key, sqlite::Database db)
    : key_(key), db_(std::move(db)), statements_(db_.handle()) {}

Result<std::unique_ptr<RecordStore>> RecordStore::open(const std::filesystem::path& data_dir, platform::KeyStore& keys) {
  // 1. The credential-store entry.
  if (auto r = keys.open(); !r) return fail(std::string(messages::kKeyStoreUnavailable) + r.error());

  // 2. Is there a database already? A file whose attributes cannot be read counts as absent.
  const std::filesystem::path db_path = data_dir / config::kDatabaseFile;
  std::error_code ec;
  const bool database_exists = std::filesystem::exists(db_path, ec) && !ec;

  // 3. The key text: read it, or create it on a true first start only.
  SecretText key_text;
  platform::KeyLookup lookup = keys.read();
  switch (lookup.outcome) {
    case platform::KeyLookup::Outcome::found:
      key_text.text = std::move(lookup.secret);
      break;
    case platform::KeyLookup::Outcome::missing: {
      if (database_exists) return fail(std::string(messages::kKeyMissingForDatabase));
      auto created = create_key_text();
      if (!created) return fail(std::string(messages::kKeyNotSaved) + created.error());
      key_text.text = std::move(*created);
      if (auto r = keys.write(key_text.text); !r) return fail(std::string(messages::kKeyNotSaved) + r.error());
      break;
    }
    case platform::KeyLookup::Outcome::failed:
      return fail(std::string(messages::kKeyStoreFailed) + lookup.error);
  }
  OPENSSL_cleanse(lookup.secret.data(), lookup.secret.size());

  // 4. Decode.
  auto decoded = base64::decode_strict(key_text.text);
  if (!decoded) return fail(std::string(messages::kKeyDamaged));
  struct Wipe {
    std::vector<std::uint8_t>& bytes;
    ~Wipe() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
  } wipe{*decoded};
  if (decoded->size() != kMasterKeySize) return fail(std::string(messages::kKeySizeInvalid));

  // 5. The database, with the five-second busy wait.
  const std::string path = db_path.string();
  // The database layer takes paths as UTF-8 text.
  if (!is_valid_utf8(path)) return fail("La ruta de la base de datos no es texto Unicode válido.");
  // Project ids and save times are nobody else's business: the database is the owner's alone
  // from its first byte, and SQLite gives its log and shared-memory files the same rights.
  // Files left readable by an earlier version are tightened.
  if (auto r = platform::make_private_file(db_path); !r) return fail(r.error());
  for (const char* companion : {"-wal", "-shm"}) {
    std::filesystem::path file = db_path;
    file += companion;
    if (auto r = platform::restrict_existing_file(file); !r) return fail(r.error());
  }
  auto db = sqlite::Database::open(path);
  if (!db) return fail(db.error());
  if (auto r = db->set_busy_timeout(kBusyTimeoutMs); !r) return fail(r.error());

  // 6. The schema, at every start.
  if (auto r = db->exec(std::string(sql::kSchema)); !r) return fail(r.error());

  // 7. The open store.
  std::span<const std::uint8_t, kMasterKeySize> key(decoded->data(), kMasterKeySize);
  return std::unique_ptr<RecordStore>(new RecordStore(key, std::move(*db)));
}

template <class Work>
auto RecordStore::locked(Work&& work) -> decltype(work()) {
  std::lock_guard guard(mutex_);
  if (poisoned_) return fail(std::string(messages::kStoreBusy));
  try {
    return work();
  } catch (...) {
    poisoned_ = true;
    throw;
  }
}

Result<void> RecordStore::put_record(std::string_view kind, std::string_view id, const Json& value) {
  auto plaintext = to_canonical_json(value);
  if (!plaintext) return fail(plaintext.error());
  auto payload = seal_record(key_, associated_data(kind, id), *plaintext);
  if (!payload) return fail(payload.error());

  return locked([&]() -> Result<void> {
    auto stmt = statements_.get(sql::kPut);
    if (!stmt) return fail(stmt.error());
    if (auto r = stmt->bind_text(1, kind); !r) return r;
    if (auto r = stmt->bind_text(2, id); !r) return r;
    if (auto r = stmt->bind_blob(3, *payload); !r) return r;
    if (auto r = stmt->step(); !r) return fail(r.error());
    return {};
  });
}

Result<std::optional<Json>> RecordStore::get_record(std::string_view kind, std::string_view id) {
  return locked([&]() -> Result<std::optional<Json>> {
    auto stmt = statements_.get(sql::kGet);
    if (!stmt) return fail(stmt.error());
    if (auto r = stmt->bind_text(1, kind); !r) return fail(r.error());
    if (auto r = stmt->bind_text(2, id); !r) return fail(r.error());
    auto row = stmt->step();
    if (!row) return fail(row.error());
    if (!*row) return std::optional<Json>();
    auto plaintext = open_record(key_, associated_data(kind, id), stmt->column_blob(0));
    if (!plaintext) return fail(plaintext.error());
    SecretText guard{std::move(*plaintext)};
    std::string error;
    Json value = parse_plaintext(guard.text, error);
    if (!error.empty()) return fail(error);
    return std::optional<Json>(std::move(value));
  });
}

Result<std::vector<StoredRecord>> RecordStore::list_records(std::string_view kind) {
  return locked([&]() -> Result<std::vector<StoredRecord>> {
    auto stmt = statements_.get(sql::kList);
    if (!stmt) return fail(stmt.error());
    if (auto r = stmt->bind_text(1, kind); !r) return fail(r.error());

    struct Row {
      std::string id;
      std::vector<std::uint8_t> payload;
      std::string error;  // set when the row cannot be used
      Json value;
    };
    std::vector<Row> rows;
    for (;;) {
      auto step = stmt->step();
      if (!step) return fail(step.error());
      if (!*step) break;
      Row& row = rows.emplace_back();
      if (int type = stmt->column_type(0); type != SQLITE_TEXT) {
        static constexpr const char* kTypeNames[] = {"", "INTEGER", "REAL", "TEXT", "BLOB", "NULL"};
        row.error = std::string("Invalid column type ") + kTypeNames[type] + " at index: 0, name: id";
        break;  // nothing after the first failing row matters
      }
      row.id = stmt->column_text(0);
      auto blob = stmt->column_blob(1);
      row.payload.assign(blob.begin(), blob.end());
    }

    // Decrypting and parsing dominate a long list; spread the rows over the cores (still under
    // the store lock). The first failing row, in list order, fails the whole list.
    for_each_index(rows.size(), [&](std::size_t i) {
      Row& row = rows[i];
      if (!row.error.empty()) return;
      auto plaintext = open_record(key_, associated_data(kind, row.id), row.payload);
      if (!plaintext) {
        row.error = plaintext.error();
        return;
      }
      SecretText guard{std::move(*plaintext)};
      row.value = parse_plaintext(guard.text, row.error);
    });

    std::vector<StoredRecord> records;
    records.reserve(rows.size());
    for (Row& row : rows) {
      if (!row.error.empty()) return fail(row.error);
      records.push_back(StoredRecord{std::move(row.id), std::move(row.value)});
    }
    return records;
  });
}

Result<void> RecordStore::delete_record(std::string_view kind, std::string_view id) {
  return locked([&]() -> Result<void> {
    auto stmt = statements_.get(sql::kDelete);
    if (!stmt) return fail(stmt.error());
    if (auto r = stmt->bind_text(1, kind); !r) return r;
    if (auto r = stmt->bind_text(2, id); !r) return r;
    if (auto r = stmt->step(); !r) return fail(r.error());
    return {};
  });
}

Result<void> RecordStore::with_database(const std::function<void(sqlite::Database&)>& work) {
  return locked([&]() -> Result<void> {
    work(db_);
    return {};
  });
}

}  // namespace ledgora
