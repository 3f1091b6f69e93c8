// The store against other processes: a database locked by a second process, and writers killed
// with SIGKILL in the middle of a stream of writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <map>
#include <sstream>
#include <random>
#include <thread>

#include "lib/record_store.hpp"
#include "support/child_modes.hpp"
#include "support/fake_key_store.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

void say(const std::string& line) {
  std::string text = line + "\n";
  // One write per line, unbuffered: what was said before a SIGKILL is in the pipe.
  (void)!::write(STDOUT_FILENO, text.data(), text.size());
}

// Holds the write lock of the database for a while, like another copy of the program would.
const test::RegisterChildMode hold_lock("hold-lock", [](const std::vector<std::string>& args) {
  sqlite3* db = nullptr;
  if (sqlite3_open(args.at(0).c_str(), &db) != SQLITE_OK) return 3;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO records VALUES('project','ajeno',x'00',0);", nullptr, nullptr,
                   nullptr) != SQLITE_OK)
    return 4;
  say("ready");
  std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(args.at(1))));
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return 0;
});

std::string record_id(long seq) { return "p" + std::to_string(seq % 24); }

// The value written at step `seq`: its size varies so that kills land inside small and large
// writes and inside write-ahead-log checkpoints.
Json record_value(long seq) {
  std::size_t size = static_cast<std::size_t>((seq * 7919) % 60000 + 50);
  std::string body(size, 'a');
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + (seq + static_cast<long>(i) * 31) % 26);
  return Json{{"id", record_id(seq)}, {"seq", seq}, {"jurisdiction", "MX"}, {"body", body}};
}

const test::RegisterChildMode writer("writer", [](const std::vector<std::string>& args) {
  test::FileKeyStore keys(args.at(1));
  auto store = RecordStore::open(args.at(0), keys);
  if (!store) return 3;
  for (long seq = std::stol(args.at(2));; ++seq) {
    if (!(*store)->put_record("project", record_id(seq), record_value(seq))) return 4;
    say(std::to_string(seq));
  }
});

class StoreProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keys = std::make_unique<test::FileKeyStore>(dir / "key.txt");
    std::filesystem::create_directories(dir / "data");
    auto opened = RecordStore::open(dir / "data", *keys);
    ASSERT_TRUE(opened.ok()) << opened.error();
    store = std::move(*opened);
  }

  test::TempDir dir;
  std::unique_ptr<test::FileKeyStore> keys;
  std::unique_ptr<RecordStore> store;
};

TEST_F(StoreProcessTest, ALockHeldTooLongFailsAfterTheFiveSecondWaitWithTheEnginesText) {
  auto child = platform::ChildProcess::start(
      test::child_spec("hold-lock", {(dir / "data/ledgora.sqlite").string(), "15000"}));
  ASSERT_TRUE(child.ok()) << child.error();
  ASSERT_EQ(child->read_line(10s), "ready");

  auto start = Clock::now();
  auto put = store->put_record("project", "mio", Json{{"id", "mio"}});
  auto waited = Clock::now() - start;
  ASSERT_FALSE(put.ok());
  EXPECT_EQ(put.error(), "database is locked");
  EXPECT_GE(waited, 4900ms);
  EXPECT_LT(waited, 12000ms);  // generous: the machine may be busy, the child holds on for 15 s

  child->kill_now();
  child->wait(5s);
  auto after = store->get_record("project", "mio");
  ASSERT_TRUE(after.ok());
  EXPECT_FALSE(after->has_value());  // the failed write had no effect
}

TEST_F(StoreProcessTest, ALockReleasedWithinTheWaitLetsTheWriteThrough) {
  auto child = platform::ChildProcess::start(
      test::child_spec("hold-lock", {(dir / "data/ledgora.sqlite").string(), "800"}));
  ASSERT_TRUE(child.ok()) << child.error();
  ASSERT_EQ(child->read_line(10s), "ready");

  auto start = Clock::now();
  auto put = store->put_record("project", "mio", Json{{"id", "mio"}});
  EXPECT_TRUE(put.ok()) << put.error();
  EXPECT_GE(Clock::now() - start, 300ms);
  auto exit = child->wait(10s);
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->code, 0);
  EXPECT_TRUE(store->get_record("project", "mio")->has_value());
  EXPECT_FALSE(store->get_record("project", "ajeno")->has_value());  // the other process rolled back
}

TEST_F(StoreProcessTest, WritersKilledMidStreamLoseNothingThatWasAcknowledged) {
  store.reset();  // the writers own the database; this process only checks after each crash
  constexpr int kRounds = 40;
  std::mt19937 rng(4242);
  std::map<std::string, long> acknowledged;  // id → last seq whose put had returned
  long next_seq = 0;
  int kills_mid_stream = 0;

  for (int round = 0; round < kRounds; ++round) {
    auto child = platform::ChildProcess::start(
        test::child_spec("writer", {(dir / "data").string(), (dir / "key.txt").string(), std::to_string(next_seq)}));
    ASSERT_TRUE(child.ok()) << child.error();
    ASSERT_TRUE(child->read_line(10s)) << "writer did not start: " << child->stderr_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 60)(rng)));
    child->kill_now();
    auto exit = child->wait(10s);
    ASSERT_TRUE(exit);
    ASSERT_FALSE(exit->exited) << "the writer stopped by itself: " << exit->code;
    ASSERT_EQ(exit->signal, SIGKILL);
    ++kills_mid_stream;

    // Every acknowledged write of this round.
    std::istringstream lines(child->stdout_text());
    for (std::string line; std::getline(lines, line);) {
      if (line.empty()) continue;
      long seq = std::stol(line);
      acknowledged[record_id(seq)] = seq;
      next_seq = std::max(next_seq, seq + 2);  // skip the one that may have been in flight
    }

    auto reopened = RecordStore::open(dir / "data", *keys);
    ASSERT_TRUE(reopened.ok()) << "round " << round << ": " << reopened.error();
    std::string integrity;
    ASSERT_TRUE((*reopened)
                    ->with_database([&](sqlite::Database& db) {
                      sqlite3_stmt* stmt = nullptr;
                      sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check", -1, &stmt, nullptr);
                      if (sqlite3_step(stmt) == SQLITE_ROW)
                        integrity = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                      sqlite3_finalize(stmt);
                    })
                    .ok());
    ASSERT_EQ(integrity, "ok") << "round " << round;

    for (const auto& [id, seq] : acknowledged) {
      auto got = (*reopened)->get_record("project", id);
      ASSERT_TRUE(got.ok()) << id << ": " << got.error();
      ASSERT_TRUE(got->has_value()) << "round " << round << ": acknowledged record " << id << " is gone";
      long stored = (**got)["seq"].get<long>();
      // The acknowledged write, or the one after it that was in flight when the writer died.
      ASSERT_GE(stored, seq) << id;
      ASSERT_EQ(**got, record_value(stored)) << id;
    }
  }
  EXPECT_EQ(kills_mid_stream, kRounds);
  EXPECT_EQ(acknowledged.size(), 24u);
  std::cout << "[ crash    ] " << kRounds << " writers killed, " << next_seq << " writes issued\n";
}

}  // namespace
}  // namespace ledgora
