// Round trips through the authoring tools vexa-adb and vexa-grp, and their refusals of bad input.
#include <sys/wait.h>

#include "fixture.h"
#include "storage/archive.h"
#include "storage/data_set.h"
#include "storage/file.h"

namespace vexa::storage::test {
namespace {

// Runs the two authoring tools as separate processes and checks their exit codes, their messages
// and the files they leave. The tools start in the test's temporary folder, so sources, manifests
// and results are all relative paths there. What a tool builds is then opened with the engine's
// own readers, which proves that both sides agree on the format. Each run replaces out_ and err_,
// so they have to be checked before the next one.
class ToolsTest : public StorageTest {
 protected:
  // The base class goes first, since it makes and enters the temporary folder. Skipping in SetUp
  // keeps the test body from running when a tool has not been built.
  void SetUp() override {
    StorageTest::SetUp();
    for (const char* tool : {"vexa-adb", "vexa-grp"})
      if (!std::filesystem::exists(std::string(VEXA_BUILD_DIR) + "/" + tool))
        GTEST_SKIP() << tool << " is not built";
  }
  // Runs a tool; its standard output and error are kept in out_ and err_.
  int run(const std::string& tool, const std::string& args) {
    // The shell splits the arguments, so paths with spaces would need quotes of their own.
    std::string command = std::string(VEXA_BUILD_DIR) + "/" + tool + " " + args + " >out.txt 2>err.txt";
    int status = std::system(command.c_str());
    out_ = read_file("out.txt");
    err_ = read_file("err.txt");
    // -1 stands for a command that did not exit normally, so it matches neither 0 nor 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out_, err_;
};

TEST_F(ToolsTest, AdbBuildsAManifestThatTheDataSetReads) {
  std::filesystem::create_directories("src");
  write_file("src/hello.txt", "Hello from a file.");
  // The length is given because a plain literal would end at its first NUL.
  write_file("src/obj.bin", std::string("\x00\x00\x00\x00\x00\x00\x00", 7));
  write_file("src/talk.dlg", "@Greet\nHello.\n");
  write_file("src/talk.def", "greet = 1\n");
  write_file("src/manifest.txt",
             "# the test game\n"
             "text     t_hello   hello.txt\n"
             "dialog   d_talk    talk.dlg\n"
             "dialogdef d_defs   talk.def\n"
             "\n"
             "textline t_line    Two\\nlines\n"
             "fname    bg_room   Room1.PCX\n"
             "object   empty_obj obj.bin\n"
             "raw      blob      hello.txt\n");
  for (bool scrambled : {false, true}) {
    SCOPED_TRACE(scrambled ? "scrambled" : "plain");
    // The second pass builds over the data.adb of the first, so replacing an existing database is
    // covered too.
    ASSERT_EQ(run("vexa-adb", std::string("build src/manifest.txt data.adb") + (scrambled ? " --scrambled" : "")), 0)
        << err_;
    ASSERT_EQ(run("vexa-adb", "list data.adb"), 0);
    EXPECT_NE(out_.find("t_line "), std::string::npos);
    EXPECT_NE(out_.find("empty_obj "), std::string::npos);
    EXPECT_EQ(run("vexa-adb", "get data.adb T_HELLO --text"), 0);
    EXPECT_EQ(out_, "Hello from a file.");
    EXPECT_EQ(run("vexa-adb", "get data.adb t_hello"), 0);
    // Without --text the tool prints the stored bytes, which equal the source only in a plain
    // database.
    EXPECT_EQ(out_ == "Hello from a file.", !scrambled);
    EXPECT_EQ(run("vexa-adb", "get data.adb blob"), 0);
    EXPECT_EQ(out_, "Hello from a file.");  // raw records are never scrambled

    FolderCache folders;
    DataSet set;
    open_data_set(set, folders, {});
    EXPECT_EQ(set.data->plain, scrambled ? 0 : 1);
    std::string text;
    ASSERT_TRUE(read_text(set, "t_line", text));
    // The manifest holds a backslash and an n, which the tool turns into a real line break.
    EXPECT_EQ(text, "Two\nlines");
    ASSERT_TRUE(read_text(set, "d_talk", text));
    EXPECT_EQ(text, "@Greet\nHello.\n");
    char file_name[kNameSize];
    ASSERT_TRUE(read_file_name(set, "BG_ROOM", file_name));
    EXPECT_STREQ(file_name, "Room1.PCX");
    close_data_set(set);
  }
}

TEST_F(ToolsTest, AdbManifestErrorsNameTheFileAndLine) {
  write_file("a.txt", "a");
  struct Case {
    const char* manifest;
    const char* message;
  };
  const Case cases[] = {
      {"text a a.txt\nsound b a.txt\n", "m.txt:2: unknown record kind 'sound'"},
      {"text a a.txt\n\nTEXT_X\n", "m.txt:3: unknown record kind"},
      {"text a a.txt\ntext A a.txt\n", "m.txt:2: record 'A' is already defined on line 1"},
      {"text a missing.txt\n", "m.txt:1: cannot read source"},
      {"text\n", "m.txt:1: missing record name"},
      {"fname a\n", "m.txt:1: missing source"},
      {"text abcdefghijabcdefghijabcdefghijab a.txt\n", "m.txt:1: record name"},
      {"fname f abcdefghijabcdefghijabcdefghijab.pcx\n", "m.txt:1: file name"},
      {"dialogdef d bad.def\n", "m.txt:1: bad.def: Error on line no.2 of dialog def (low value)."},
      {"dialog d long.dlg\n", "m.txt:1: long.dlg: 16001 bytes, more than a dialog holds (16000)"},
  };
  // The second line breaks the rule for values, so the message names both the manifest line and
  // the line in the .def file.
  write_file("bad.def", "greet = 1\nbye = 0\n");
  write_file("long.dlg", std::string(16001, 'x'));
  // This is no database at all, so any write to it by a failed build would show.
  write_file("data.adb", "previous build");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.manifest);
    write_file("m.txt", c.manifest);
    EXPECT_EQ(run("vexa-adb", "build m.txt data.adb"), 1);
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_EQ(read_file("data.adb"), "previous build");  // a failed build replaces nothing
  }
  EXPECT_EQ(run("vexa-adb", "build nothing.txt out.adb"), 1);
  EXPECT_NE(err_.find("nothing.txt: cannot read the manifest"), std::string::npos);
}

TEST_F(ToolsTest, AdbConvertsScriptAndRegionSourcesOrRefusesThemClearly) {
  ASSERT_EQ(run("vexa-adb", "--help"), 0);
  // Script and region support depend on how the tool was built. The help text says which it has,
  // and the test then expects either a conversion or a clear refusal.
  const bool assembles = out_.find("This build assembles") != std::string::npos;
  const bool regions = out_.find("This build converts region texts") != std::string::npos;
  write_file("main.vasm", ".class screen\npush \"hello\"\nend\n");
  write_file("walk.txt", "10 10 200 10 200 150 10 150, 50 50\n");
  write_file("m.txt", "object main main.vasm\n");
  write_file("r.txt", "region walk walk.txt\n");
  EXPECT_EQ(run("vexa-adb", "build m.txt o.adb"), assembles ? 0 : 1) << err_;
  if (!assembles) {
    EXPECT_NE(err_.find("m.txt:1: script sources cannot be assembled"), std::string::npos);
  }
  EXPECT_EQ(run("vexa-adb", "build r.txt r.adb"), regions ? 0 : 1) << err_;
  if (!regions) {
    EXPECT_NE(err_.find("r.txt:1: region texts cannot be converted"), std::string::npos);
  }
  if (assembles) {
    write_file("bad.vasm", "push 1\nno_such_instruction 3\n");
    write_file("m.txt", "object main main.vasm\nobject bad bad.vasm\n");
    EXPECT_EQ(run("vexa-adb", "build m.txt o.adb"), 1);
    EXPECT_NE(err_.find("m.txt:2: bad.vasm:2:"), std::string::npos) << err_;
  }
  if (regions) {
    ASSERT_EQ(run("vexa-adb", "list r.adb"), 0);
    // rfind with position 0 only matches at the very start, so walk has to be the first record
    // listed, at offset 0.
    EXPECT_EQ(out_.rfind("walk 0 ", 0), 0u) << out_;
  }
}

TEST_F(ToolsTest, AdbPutGetDeleteRoundTrip) {
  // The explicit 8 keeps the NUL in the middle and the byte 0xFF, so the round trip covers binary
  // data.
  std::string bytes("bin\0ary\xff", 8);
  write_file("rec.bin", bytes);
  write_file("short.bin", "s");
  // new.adb does not exist yet, so put has to create it.
  EXPECT_EQ(run("vexa-adb", "put new.adb Record rec.bin"), 0) << err_;
  EXPECT_EQ(run("vexa-adb", "get new.adb RECORD copy.bin"), 0);
  EXPECT_EQ(read_file("copy.bin"), bytes);
  EXPECT_EQ(run("vexa-adb", "put new.adb record short.bin"), 0);  // replaces
  EXPECT_EQ(run("vexa-adb", "get new.adb record"), 0);
  EXPECT_EQ(out_, "s");
  EXPECT_EQ(run("vexa-adb", "list new.adb"), 0);
  // The columns are name, offset and length. The replaced record keeps the spelling Record of the
  // first put and its place at 0, with the length now 1.
  EXPECT_EQ(out_, "Record 0 1\n");
  EXPECT_EQ(run("vexa-adb", "delete new.adb record"), 0);
  EXPECT_EQ(run("vexa-adb", "get new.adb record"), 1);
  EXPECT_NE(err_.find("no record named 'record'"), std::string::npos);
  // Deleting an absent record is an error for the tool.
  EXPECT_EQ(run("vexa-adb", "delete new.adb record"), 1);
  // Bad input: a file that is no database, missing files, unknown commands.
  EXPECT_EQ(run("vexa-adb", "list rec.bin"), 1);
  EXPECT_NE(err_.find("File rec.bin is not a DB file."), std::string::npos);
  EXPECT_EQ(run("vexa-adb", "list none.adb"), 1);
  EXPECT_EQ(run("vexa-adb", "put new.adb x none.bin"), 1);
  EXPECT_EQ(run("vexa-adb", "frobnicate"), 1);
  EXPECT_EQ(run("vexa-adb", "--help"), 0);
  EXPECT_NE(out_.find("textline"), std::string::npos);
}

TEST_F(ToolsTest, GrpPackListExtractAndTheEngineReadsIt) {
  std::filesystem::create_directories("in");
  write_file("in/one.txt", "first member");
  write_file("in/Two.BIN", std::string("\x01\x02\x03", 3));
  for (bool scrambled : {false, true}) {
    SCOPED_TRACE(scrambled ? "scrambled" : "plain");
    ASSERT_EQ(run("vexa-grp", std::string("pack g.grp in/one.txt in/Two.BIN") + (scrambled ? " --scrambled" : "")), 0)
        << err_;
    ASSERT_EQ(run("vexa-grp", "list g.grp"), 0);
    // The data starts behind the 44-byte header and two entries of 49 bytes: 44 + 98 = 142. The
    // first member has 12 bytes, so the second starts at 154.
    EXPECT_NE(out_.find("one.txt 142 12\n"), std::string::npos) << out_;
    EXPECT_NE(out_.find("Two.BIN 154 3\n"), std::string::npos) << out_;
    // Files from the first pass would otherwise hide an extraction that wrote nothing in the
    // second.
    std::filesystem::remove_all("out");
    ASSERT_EQ(run("vexa-grp", "extract g.grp out"), 0) << err_;
    EXPECT_EQ(read_file("out/one.txt"), "first member");
    EXPECT_EQ(read_file("out/Two.BIN"), std::string("\x01\x02\x03", 3));
    Archives archives;
    archives_init_paths(archives, {"g.grp"});
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(file_read_all(archives, "TWO.bin", bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    archives_close(archives);
  }
  EXPECT_EQ(run("vexa-grp", "pack dup.grp in/one.txt in/one.txt"), 1);
  EXPECT_NE(err_.find("given twice"), std::string::npos);
  // The refusal has to come without leaving a partial archive behind.
  EXPECT_FALSE(std::filesystem::exists("dup.grp"));
  EXPECT_EQ(run("vexa-grp", "list in/one.txt"), 1);
  // The file has only 12 bytes, fewer than a header, so reading stops before any field is checked.
  EXPECT_NE(err_.find("in/one.txt: cannot read group header"), std::string::npos) << err_;
}

TEST_F(ToolsTest, GrpExtractKeepsMembersInsideTheTargetFolder) {
  write_file("evil.src", "escaped");
  std::string error;
  // The archive is written by calling write_group_file directly, which stores the name with its
  // "../" as given.
  ASSERT_TRUE(write_group_file("evil.grp", {{"../evil.txt", "evil.src"}, {"fine.txt", "evil.src"}}, false, error));
  // The target is two folders deep, so an escaping member would land in target/evil.txt, where the
  // test can look for it.
  std::filesystem::create_directories("target/deeper");
  EXPECT_EQ(run("vexa-grp", "extract evil.grp target/deeper"), 1);
  EXPECT_NE(err_.find("not a safe file name"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("target/evil.txt"));
  // The refused member makes the exit code 1, but the members after it are still extracted.
  EXPECT_EQ(read_file("target/deeper/fine.txt"), "escaped");
}

}  // namespace
}  // namespace vexa::storage::test
