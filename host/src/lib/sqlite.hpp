// A thin RAII layer over SQLite: the connection closes, statements finalise and borrowed cached
// statements reset themselves when they go out of scope.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "result.hpp"

namespace ledgora::sqlite {

class Database {
 public:
  static Result<Database> open(const std::string& path);
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  Result<void> set_busy_timeout(int milliseconds);
  Result<void> exec(const std::string& script);
  std::string last_error() const;
  sqlite3* handle() const { return db_; }

 private:
  explicit Database(sqlite3* db) : db_(db) {}
  sqlite3* db_ = nullptr;
};

// A statement borrowed from the cache. Binds, steps and reads columns; resets and clears its
// bindings on destruction so the next borrower starts clean.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  Statement(Statement&& other) noexcept : db_(other.db_), stmt_(other.stmt_) { other.stmt_ = nullptr; }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Result<void> bind_text(int index, std::string_view text);
  Result<void> bind_blob(int index, std::span<const std::uint8_t> bytes);
  // true when a row is ready, false when the statement is done.
  Result<bool> step();

  int column_type(int column) const { return sqlite3_column_type(stmt_, column); }
  std::string column_text(int column) const;
  std::span<const std::uint8_t> column_blob(int column) const;
  sqlite3_stmt* handle() const { return stmt_; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// Prepared statements kept by SQL text, least recently used dropped first. A borrowed statement
// stays valid until the next get(): the owner (the store) uses one statement at a time.
class StatementCache {
 public:
  static constexpr std::size_t kCapacity = 16;
  explicit StatementCache(sqlite3* db) : db_(db) {}
  StatementCache(const StatementCache&) = delete;
  StatementCache& operator=(const StatementCache&) = delete;
  ~StatementCache();

  Result<Statement> get(std::string_view sql);
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::string sql;
    sqlite3_stmt* stmt;
  };
  sqlite3* db_;
  std::list<Entry> entries_;  // most recently used first
};

}  // namespace ledgora::sqlite
