/*
 * Wraps SQLite connections and prepared statements in owning C++ types that report failures as
 * Result values carrying SQLite's error text. Database owns one connection and closes it on
 * destruction or move-assignment. StatementCache prepares each SQL text once and hands out
 * Statement views over cached handles. A Statement resets and clears its bindings when destroyed,
 * leaving the handle to the cache, which finalises it on eviction or in its own destructor.
 */
#include "sqlite.hpp"

#include <utility>

namespace ledgora::sqlite {

Result<Database> Database::open(const std::string& path) {
  sqlite3* db = nullptr;
  // SQLITE_OPEN_NOMUTEX drops SQLite's per-connection mutex, so one connection must not be used
  // from two threads at once.
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open can still return a handle that holds the message and must be closed; without a
    // handle only the code's generic text is available.
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return fail(message);
  }
  sqlite3_extended_result_codes(db, 1);
  return Database(db);
}

Database::Database(Database&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}

Database& Database::operator=(Database&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

Database::~Database() { sqlite3_close_v2(db_); }

Result<void> Database::set_busy_timeout(int milliseconds) {
  if (sqlite3_busy_timeout(db_, milliseconds) != SQLITE_OK) return fail(last_error());
  return {};
}

Result<void> Database::exec(const std::string& script) {
  char* message = nullptr;
  if (sqlite3_exec(db_, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : last_error();
    sqlite3_free(message);
    return fail(text);
  }
  return {};
}

std::string Database::last_error() const { return sqlite3_errmsg(db_); }

Statement::~Statement() {
  if (stmt_) {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
}

Result<void> Statement::bind_text(int index, std::string_view text) {
  if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    return fail(sqlite3_errmsg(db_));
  return {};
}

Result<void> Statement::bind_blob(int index, std::span<const std::uint8_t> bytes) {
  // A zero-length blob must still be a blob, not NULL.
  static const std::uint8_t empty = 0;
  // An empty span may carry a null data pointer, which SQLite would bind as NULL; a static byte
  // with size zero avoids that.
  const void* data = bytes.empty() ? &empty : bytes.data();
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer may go away before
  // step().
  if (sqlite3_bind_blob64(stmt_, index, data, bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK)
    return fail(sqlite3_errmsg(db_));
  return {};
}

Result<bool> Statement::step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // Any other code, such as a busy wait running out, becomes a failure with the connection's
  // message.
  return fail(sqlite3_errmsg(db_));
}

std::string Statement::column_text(int column) const {
  auto* text = sqlite3_column_text(stmt_, column);
  // The length comes from sqlite3_column_bytes so embedded zero bytes survive; a NULL column gives
  // an empty string.
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)))
              : std::string();
}

std::span<const std::uint8_t> Statement::column_blob(int column) const {
  auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
  auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
  return data ? std::span<const std::uint8_t>(data, size) : std::span<const std::uint8_t>();
}

StatementCache::~StatementCache() {
  for (auto& entry : entries_) sqlite3_finalize(entry.stmt);
}

Result<Statement> StatementCache::get(std::string_view sql) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->sql == sql) {
      // A hit moves to the front, keeping the list ordered by last use.
      entries_.splice(entries_.begin(), entries_, it);
      return Statement(db_, it->stmt);
    }
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
    return fail(sqlite3_errmsg(db_));
  // At kCapacity (16) entries the least recently used statement, at the back, is finalised before
  // the new one is added.
  if (entries_.size() == kCapacity) {
    sqlite3_finalize(entries_.back().stmt);
    entries_.pop_back();
  }
  entries_.push_front(Entry{std::string(sql), stmt});
  return Statement(db_, stmt);
}

}  // namespace ledgora::sqlite
