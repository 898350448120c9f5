// Object records and the engine-variable record through a real database file.
#include "fixture.h"
#include "script/database_io.h"
#include "../support/temp_folder.h"

namespace vexa::script::test {
namespace {

class DatabaseTest : public ScriptTest {
 protected:
  void SetUp() override {
    // The base fixture creates state_, which the tests use together with the folder. It has to run
    // first.
    ScriptTest::SetUp();
    ASSERT_TRUE(temp_.made());
    folder_ = temp_.path.string();
  }
  test_support::TempFolder temp_{"vexa_script"};
  std::string folder_;
};

TEST_F(DatabaseTest, EngineVariablesSurviveASavedGame) {
  const std::string path = folder_ + "/save.adb";
  set_engine_string(*state_, "save_scr", "saves");
  set_engine_int(*state_, "scroll_factor", 44);
  {
    storage::DbHandle db = storage::db_create(path.c_str(), 10, 10, 0);
    ASSERT_TRUE(db);
    ASSERT_TRUE(save_engine_variables(*state_, *db, "__vexa_d"));
    ASSERT_TRUE(save_engine_variables(*state_, *db, "__vexa_d"));  // saving again replaces it
    // The file is closed before it is opened again below, so the values checked there come from
    // the saved file and not from a handle still in use.
    storage::db_close(db);
  }
  // A fresh state is needed, since state_ already holds the values under test.
  auto loaded = make_script_state();
  storage::DbHandle db = storage::db_open(path.c_str(), 10, 0);
  ASSERT_TRUE(db);
  load_engine_variables(*loaded, *db, "__vexa_d");
  EXPECT_STREQ(get_engine_string(*loaded, "save_scr"), "saves");
  EXPECT_EQ(get_engine_int(*loaded, "scroll_factor"), 44);
  load_engine_variables(*loaded, *db, "nothing");
  // A count of one also shows that the first load, which found its record, logged nothing.
  EXPECT_EQ(log_count("Cannot load internal names.\n"), 1);
  storage::db_close(db);
}

TEST_F(DatabaseTest, ObjectsLoadFromTheObjectsDatabase) {
  const std::string path = folder_ + "/objects.adb";
  add_record("lamp", "push 3\nset \"lit\"\nend\n");
  storage::DbHandle db = storage::db_create(path.c_str(), 10, 10, 0);
  ASSERT_TRUE(db);
  const auto& record = records_["lamp"];
  ASSERT_GE(storage::db_write_new(*db, "lamp", record.data(), static_cast<std::int32_t>(record.size())), 0);
  use_objects_database(*state_, *db);
  ScriptObject& o = make_object("lamp");
  // The record is stored as "lamp" and asked for as "LAMP", so the lookup ignores case. Loading
  // also runs the main code, which is why lit can be read at once.
  EXPECT_EQ(load_object_code(*state_, o, "LAMP", 1), 1);
  EXPECT_EQ(var("lit"), 3);
  EXPECT_TRUE(record_is_object(*state_, "lamp"));
  // The state looks records up in this database, so it stays open until the last lookup is done.
  storage::db_close(db);
}

}  // namespace
}  // namespace vexa::script::test
