/*
 * Drives set_up with an injected data-folder resolver and a fake key store. The tests check that a
 * first start creates the folder, a 44-character key and the database, that later starts reuse
 * them, and that a missing key or an unusable folder stops start-up with the underlying text.
 * SharedStates gets a usable vault and a free lock on success and stays not ready on failure.
 * Other tests require owner-only rights on the folder and on the database, log and shared-memory
 * files, and check resolve_data_dir against XDG_DATA_HOME.
 */
#include "lib/startup.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "lib/base64.hpp"
#include "support/fake_key_store.hpp"
#include "support/temp_dir.hpp"

namespace ledgora {
namespace {

// Wraps a fixed path as a resolver that always succeeds, so each test chooses where the data
// folder goes.
std::function<Result<std::filesystem::path>()> data_dir_at(std::filesystem::path dir) {
  return [dir] { return Result<std::filesystem::path>(dir); };
}

TEST(Startup, FirstStartCreatesTheFolderTheKeyAndTheDatabase) {
  test::TempDir home;
  // Several parents are missing, so set_up must create the whole chain.
  const auto dir = home / "no/existe/aun/mx.ledgora.desktop";
  test::FakeKeyStore keys;
  SharedStates states;
  auto started = set_up(states, data_dir_at(dir), keys);
  ASSERT_TRUE(started.ok()) << started.error();
  EXPECT_TRUE(states.ready());
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_TRUE(std::filesystem::exists(dir / "ledgora.sqlite"));
  EXPECT_EQ(keys.writes, 1);
  ASSERT_TRUE(keys.secret);
  EXPECT_EQ(keys.secret->size(), 44u);

  // The vault is usable and starts empty; the lock is free.
  auto list = states.vault().list_records("project");
  ASSERT_TRUE(list.ok());
  EXPECT_TRUE(list->empty());
  EXPECT_FALSE(states.lock().held());
}

TEST(Startup, SecondStartReusesKeyAndDatabase) {
  test::TempDir home;
  const auto dir = home / "mx.ledgora.desktop";
  test::FakeKeyStore keys;
  {
    SharedStates states;
    ASSERT_TRUE(set_up(states, data_dir_at(dir), keys).ok());
    ASSERT_TRUE(states.vault().put_record("project", "p1", Json{{"id", "p1"}}).ok());
  }
  // Copied before the second start so that a rewritten key would show up.
  const std::string key_after_first = *keys.secret;

  SharedStates states;
  ASSERT_TRUE(set_up(states, data_dir_at(dir), keys).ok());
  EXPECT_EQ(keys.writes, 1);  // nothing new created
  EXPECT_TRUE(*keys.secret == key_after_first);
  auto back = states.vault().get_record("project", "p1");
  ASSERT_TRUE(back.ok());
  ASSERT_TRUE(back->has_value());
  EXPECT_EQ((**back)["id"], "p1");
}

TEST(Startup, DatabaseWithoutKeyStopsAndLeavesTheFileAsItWas) {
  test::TempDir home;
  const auto dir = home / "mx.ledgora.desktop";
  {
    test::FakeKeyStore keys;
    SharedStates states;
    ASSERT_TRUE(set_up(states, data_dir_at(dir), keys).ok());
    ASSERT_TRUE(states.vault().put_record("project", "p1", Json{{"id", "p1"}}).ok());
  }
  const std::string before = test::read_bytes(dir / "ledgora.sqlite");

  test::FakeKeyStore lost;  // the entry was deleted
  SharedStates states;
  auto started = set_up(states, data_dir_at(dir), lost);
  ASSERT_FALSE(started.ok());
  EXPECT_NE(started.error().find("Falta la clave del almacén seguro para la base existente. No se generó una clave "
                                 "nueva ni se modificaron tus datos."),
            std::string::npos);
  EXPECT_FALSE(states.ready());
  EXPECT_EQ(lost.writes, 0);
  // The refused start leaves the database byte for byte as it was.
  EXPECT_EQ(test::read_bytes(dir / "ledgora.sqlite"), before);
}

// Keeps only the read, write and execute bits for owner, group and others.
std::filesystem::perms rights(const std::filesystem::path& path) {
  return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

TEST(Startup, TheDataFolderAndTheDatabaseFilesAreTheOwnersAlone) {
  using std::filesystem::perms;
  // 0700 for the folder and 0600 for each file.
  constexpr perms kFolder = perms::owner_all;
  constexpr perms kFile = perms::owner_read | perms::owner_write;
  test::TempDir home;
  const auto dir = home / "share/mx.ledgora.desktop";
  const auto db = dir / "ledgora.sqlite";
  test::FakeKeyStore keys;
  {
    SharedStates states;
    ASSERT_TRUE(set_up(states, data_dir_at(dir), keys).ok());
    ASSERT_TRUE(states.vault().put_record("project", "p1", Json{{"id", "p1"}}).ok());
    // While the store is open its log and shared-memory files exist beside the database.
    ASSERT_TRUE(std::filesystem::exists(dir / "ledgora.sqlite-wal"));
    ASSERT_TRUE(std::filesystem::exists(dir / "ledgora.sqlite-shm"));
    EXPECT_EQ(rights(dir), kFolder);
    for (const char* name : {"ledgora.sqlite", "ledgora.sqlite-wal", "ledgora.sqlite-shm"})
      EXPECT_EQ(rights(dir / name), kFile) << name;
  }

  // What an earlier version left readable by everyone is tightened at the next start, and the
  // records are still there.
  std::filesystem::permissions(dir, perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                        perms::others_exec);
  // An empty log file is created so that it too can be given wide rights before the next start.
  test::write_bytes(dir / "ledgora.sqlite-wal", "");
  for (const char* name : {"ledgora.sqlite", "ledgora.sqlite-wal"})
    std::filesystem::permissions(dir / name, kFile | perms::group_read | perms::others_read);
  SharedStates states;
  ASSERT_TRUE(set_up(states, data_dir_at(dir), keys).ok());
  EXPECT_EQ(rights(dir), kFolder);
  for (const char* name : {"ledgora.sqlite", "ledgora.sqlite-wal", "ledgora.sqlite-shm"})
    EXPECT_EQ(rights(dir / name), kFile) << name;
  auto back = states.vault().get_record("project", "p1");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_TRUE(back->has_value());
  EXPECT_EQ(rights(home.path() / "share"), rights(home.path())) << "parents keep the system's usual rights";
}

TEST(Startup, AFolderThatCannotBeCreatedFailsWithTheSystemsText) {
  test::TempDir home;
  // A regular file sits where a parent folder should be, so creating the folder fails with the
  // system's text before any key is written.
  test::write_bytes(home / "archivo", "no soy carpeta");
  test::FakeKeyStore keys;
  SharedStates states;
  auto started = set_up(states, data_dir_at(home / "archivo/mx.ledgora.desktop"), keys);
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "Not a directory");
  EXPECT_EQ(keys.writes, 0);
}

TEST(Startup, AnUnresolvableFolderFailsWithTheResolversText) {
  test::FakeKeyStore keys;
  SharedStates states;
  // The resolver's failure text is passed through unchanged.
  auto started = set_up(
      states, [] { return Result<std::filesystem::path>(fail("sin carpeta")); }, keys);
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error(), "sin carpeta");
}

TEST(Startup, DataFolderFollowsXdgDataHome) {
  // Saves XDG_DATA_HOME so it can be put back at the end; HOME gives the expected fallback path.
  const char* saved_data = std::getenv("XDG_DATA_HOME");
  const std::string saved = saved_data ? saved_data : "";
  const char* home = std::getenv("HOME");

  setenv("XDG_DATA_HOME", "/tmp/datos-xdg", 1);
  // An absolute XDG_DATA_HOME is used as the base, with the same folder name appended.
  EXPECT_EQ(*resolve_data_dir(), std::filesystem::path("/tmp/datos-xdg/mx.ledgora.desktop"));
  setenv("XDG_DATA_HOME", "relativa/no/vale", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(*resolve_data_dir(), std::filesystem::path(home) / ".local/share/mx.ledgora.desktop");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(*resolve_data_dir(), std::filesystem::path(home) / ".local/share/mx.ledgora.desktop");

  // Restores the variable only if it was set before; otherwise it stays unset after the unsetenv
  // above.
  if (saved_data) setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace ledgora
