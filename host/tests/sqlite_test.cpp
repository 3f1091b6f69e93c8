/*
 * Checks sqlite::StatementCache on a fresh database file: the same SQL text is prepared once and
 * its handle reused, the cache keeps sixteen statements and drops the least recently used, a
 * statement handed back is reset before it is lent again, and bad SQL returns the engine's message
 * without adding an entry.
 */
#include "lib/sqlite.hpp"

#include <gtest/gtest.h>

#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

TEST(StatementCache, PreparesOnceAndReuses) {
  test::TempDir dir;
  auto db = sqlite::Database::open((dir / "t.sqlite").string());
  ASSERT_TRUE(db.ok());
  sqlite::StatementCache cache(db->handle());
  sqlite3_stmt* first = nullptr;
  {
    auto stmt = cache.get("SELECT 1");
    ASSERT_TRUE(stmt.ok());
    first = stmt->handle();
    ASSERT_TRUE(stmt->step().ok());
  }
  auto again = cache.get("SELECT 1");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->handle(), first);
  EXPECT_EQ(cache.size(), 1u);
}

TEST(StatementCache, HoldsSixteenAndDropsTheLeastRecentlyUsed) {
  test::TempDir dir;
  auto db = sqlite::Database::open((dir / "t.sqlite").string());
  ASSERT_TRUE(db.ok());
  sqlite::StatementCache cache(db->handle());
  sqlite3_stmt* zero = nullptr;
  // Fills the cache with SELECT 0 through SELECT 15.
  for (int i = 0; i < 16; ++i) {
    auto stmt = cache.get("SELECT " + std::to_string(i));
    ASSERT_TRUE(stmt.ok());
    if (i == 0) zero = stmt->handle();
  }
  EXPECT_EQ(cache.size(), 16u);
  { auto touch = cache.get("SELECT 0"); }  // now the most recent
  { auto extra = cache.get("SELECT 99"); }  // evicts "SELECT 1"
  EXPECT_EQ(cache.size(), 16u);
  // SELECT 0 survived the eviction because it had just been used, so its handle is unchanged.
  EXPECT_EQ(cache.get("SELECT 0")->handle(), zero);
}

TEST(StatementCache, ABorrowedStatementComesBackReset) {
  test::TempDir dir;
  auto db = sqlite::Database::open((dir / "t.sqlite").string());
  ASSERT_TRUE(db.ok());
  ASSERT_TRUE(db->exec("CREATE TABLE t(x); INSERT INTO t VALUES(1),(2),(3);").ok());
  sqlite::StatementCache cache(db->handle());
  // Each round reads only the first row; a statement lent out again without a reset would continue
  // at 2 instead of starting again at 1.
  for (int round = 0; round < 3; ++round) {
    auto stmt = cache.get("SELECT x FROM t WHERE ?1 IS NOT NULL ORDER BY x");
    ASSERT_TRUE(stmt.ok());
    ASSERT_TRUE(stmt->bind_text(1, "0").ok());
    auto row = stmt->step();  // read only the first row, leave the rest
    ASSERT_TRUE(row.ok() && *row);
    EXPECT_EQ(stmt->column_text(0), "1");
  }
}

TEST(StatementCache, ReportsTheEnginesTextForBadSql) {
  test::TempDir dir;
  auto db = sqlite::Database::open((dir / "t.sqlite").string());
  ASSERT_TRUE(db.ok());
  sqlite::StatementCache cache(db->handle());
  auto stmt = cache.get("SELEC nada");
  ASSERT_FALSE(stmt.ok());
  EXPECT_EQ(stmt.error(), "near \"SELEC\": syntax error");
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace ledgora
