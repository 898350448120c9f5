// The script language compiler: the assembly it writes for each construct, programs run from the
// language and from hand-written assembly giving the same variables and log, and its messages.
#include <map>

#include "fixture.h"
#include "script/compiler.h"

namespace vexa::script::test {
namespace {

// Sources held in memory, for imports.
struct MemoryReader : SourceReader {
  std::map<std::string, std::string> files;
  // An unknown path returns false and leaves text as it was. The compiler turns that into its
  // "cannot read imported file" error.
  bool read(const std::string& path, std::string& text) override {
    auto it = files.find(path);
    if (it == files.end()) return false;
    text = it->second;
    return true;
  }
};

// Without a reader, an empty one is used, so any import in the source fails. Errors come back in
// the result and are not checked here, because the error tests expect them.
CompileResult compile(const std::string& text, MemoryReader* reader = nullptr) {
  MemoryReader none;
  CompileResult result;
  compile_script(text, "t.vs", reader ? *reader : none, result);
  return result;
}

// One message can span several lines, since errors carry the source line and a caret. Tests
// therefore search this text instead of counting its lines.
std::string joined(const CompileResult& r) {
  std::string all;
  for (const std::string& m : r.messages) all += m + "\n";
  return all;
}

// The instruction lines of the first object's code, without the header lines and indentation.
std::string body_of(const CompileResult& r) {
  // Returning the messages in place of code makes the comparison fail with the reason in view, and
  // keeps objects[0] from being read in an empty list.
  if (r.objects.empty()) return "<no object>\n" + joined(r);
  std::string out;
  std::size_t p = 0;
  const std::string& a = r.objects[0].assembly;
  while (p < a.size()) {
    std::size_t e = a.find('\n', p);
    std::string line = a.substr(p, e - p);
    // A last line without a newline gives npos. substr has then taken the rest of the text, and
    // moving p to the end stops the loop.
    p = e == std::string::npos ? a.size() : e + 1;
    std::size_t s = line.find_first_not_of(' ');
    // Blank lines, comments and dot directives are dropped. Labels such as "L1:" stay, so the
    // expected strings also fix how labels are numbered and where they stand.
    if (s == std::string::npos || line[s] == ';' || line[s] == '.') continue;
    out += line.substr(s) + "|";
  }
  return out;
}

struct SnippetCase {
  const char* source;    // the body of `object o { ... }`
  const char* expected;  // its instruction lines joined by '|', the closing end included
};

TEST(Compiler, WritesTheAssemblyOfEachConstruct) {
  // Constant parts are folded, so 2 * 3 + -4 becomes push 2, but 7 / 0 stays a division for the
  // interpreter to handle. In the while case L1 is the loop start, L2 its exit and L3 the end of
  // the inner if, so continue jumps to L1 and break to L2. Left-out arguments are filled with a
  // value, such as the leading push -1 of the two-argument move_object, and named arguments are
  // written before the instruction they modify.
  const SnippetCase cases[] = {
      {"a = 5;", "push 5|set \"a\"|end|"},
      {"a = b = 2;", "push 2|push \"b\"|OP_ASSIGN|set \"a\"|end|"},
      {"a += 3;", "push 3|push \"a\"|OP_ADD_ASSIGN|OP_POP|end|"},
      {"c = (a += 3);", "push 3|push \"a\"|OP_ADD_ASSIGN|set \"c\"|end|"},
      {"a++; --a;", "push \"a\"|OP_POSTINC|OP_POP|push \"a\"|OP_PREDEC|OP_POP|end|"},
      {"a = 2 * 3 + -4;", "push 2|set \"a\"|end|"},
      {"a = 7 / 0;", "push 7|push 0|OP_DIV|set \"a\"|end|"},
      {"a = x && !y || ~z;", "get \"x\"|get \"y\"|OP_LNOT|OP_LAND|get \"z\"|OP_BITNOT|OP_LOR|set \"a\"|end|"},
      {"a = x << 2 >= y % 3;", "get \"x\"|push 2|OP_SHL|get \"y\"|push 3|OP_MOD|OP_GE|set \"a\"|end|"},
      {"if (x) a = 1; else a = 2;", "get \"x\"|jumpf L1|push 1|set \"a\"|jump L2|L1:|push 2|set \"a\"|L2:|end|"},
      {"while (x < 3) { x++; if (x == 2) continue; break; }",
       "L1:|get \"x\"|push 3|OP_LT|jumpf L2|push \"x\"|OP_POSTINC|OP_POP|get \"x\"|push 2|OP_EQ|jumpf L3|jump L1|"
       "L3:|jump L2|jump L1|L2:|end|"},
      {"while (true) yield;", "L1:|OP_YIELD|jump L1|L2:|end|"},
      {"return;", "OP_END|end|"},
      {"my.open = my.open + 1;",
       "OP_OWN_NAME|push \"open\"|OP_OWN_NAME|push \"open\"|OP_GET_CLONE_VAR|push 1|OP_ADD|OP_SET_CLONE_VAR|OP_POP|end|"},
      {"add_object(\"lamp\");", "push \"lamp\"|OP_ADD_OBJECT|end|"},
      {"move_object(10, 20); move_object(\"door\", 1, 2);",
       "push -1|push 10|push 20|OP_MOVE_OBJECT|push \"door\"|push 1|push 2|OP_MOVE_OBJECT|end|"},
      {"tell(-1, \"hello\");", "push -1|push \"hello\"|OP_TELL|end|"},
      {"play_film(\"intro\");", "push \"intro\"|push -1|OP_PLAY_FILM|end|"},
      {"n = random(6) + 1;", "push 6|OP_RANDOM|push 1|OP_ADD|set \"n\"|end|"},
      {"choice = select(\"menu\");", "push \"menu\"|push -1|OP_SELECT|set \"choice\"|end|"},
      {"random(3);", "push 3|OP_RANDOM|OP_POP|end|"},
      {"start_animation(\"flame\", loop: true, depth: 5, pos: (10, 20));",
       "OP_SET_LOOP|push 5|OP_SET_DEPTH|push 10|push 20|OP_SET_POS|push \"flame\"|OP_START_ANIMATION|end|"},
      {"start_sample(\"chime\", volume: 50);", "push 50|push 0|OP_SET_VOLUME|push \"chime\"|OP_START_SAMPLE|end|"},
      {"play_preloaded(snd);", "push \"snd\"|OP_PLAY_PRELOADED|end|"},
      {"on use { tell(-1, \"a\"); } on with lamp { } on with default { } on key F1 { quit(); } on trap \"spot\" { }",
       "on use|push -1|push \"a\"|OP_TELL|end|on with \"lamp\"|end|on with_default|end|on key \"F1\"|OP_QUIT|end|"
       "on trap \"spot\"|end|end|"},
      {"s = \"say \\\"hi\\\"\\n\";", "push \"say \\\"hi\\\"\\n\"|set \"s\"|end|"},
  };
  for (const SnippetCase& c : cases) {
    CompileResult r = compile(std::string("object o {\n") + c.source + "\n}\n");
    EXPECT_EQ(r.errors, 0) << c.source << "\n" << joined(r);
    EXPECT_EQ(body_of(r), c.expected) << c.source;
  }
}

TEST(Compiler, ConstantsAndImports) {
  MemoryReader reader;
  // EAST is worked out while compiling as 0 + 4, so the object holds a plain push 4 and no trace
  // of the constant's name. HERO reaches the main file through two imports, t.vs to common.vsh to
  // more.vsh.
  reader.files["common.vsh"] = "const NORTH = 0;\nconst EAST = NORTH + 4;\nimport \"more.vsh\";\n";
  reader.files["more.vsh"] = "const HERO = \"hero\"; import \"common.vsh\";\n";  // a cycle is read once
  CompileResult r = compile("import \"common.vsh\";\nconst SPOT = \"door\";\nobject o { turn(HERO, EAST); on trap SPOT { } }\n",
                            &reader);
  EXPECT_EQ(r.errors, 0) << joined(r);
  EXPECT_EQ(body_of(r), "push \"hero\"|push 4|OP_TURN|on trap \"door\"|end|end|");
}

TEST(Compiler, ScreensAndObjectsEachGiveOneRecord) {
  CompileResult r = compile("screen garden { add_object(\"key\"); }\nobject key { on with lamp { } on with door { } }\n");
  // The checks below index the list directly, so a wrong count has to stop the test. Screens and
  // objects share this list in source order.
  ASSERT_EQ(r.objects.size(), 2u) << joined(r);
  EXPECT_EQ(r.objects[0].name, "garden");
  EXPECT_TRUE(r.objects[0].screen);
  EXPECT_FALSE(r.objects[1].screen);
  // The emitted assembly is the record: assembling it again gives the same bytes.
  for (const CompiledObject& o : r.objects) {
    std::vector<std::uint8_t> again;
    std::string error;
    ASSERT_TRUE(assemble_source(o.assembly, o.name + ".vasm", again, error)) << error;
    EXPECT_EQ(again, o.record) << o.name;
  }
  // Two with handlers: the with-slot count of the record header says so.
  EXPECT_NE(disassemble_record(r.objects[1].record).find(".with_slots 2"), std::string::npos)
      << disassemble_record(r.objects[1].record);
}

struct ErrorCase {
  const char* source;
  const char* expected;  // a line of the messages, position first
};

TEST(Compiler, ErrorsNameTheirPositionWithTheLineAndACaret) {
  // Lines and columns count from 1: in "object o { 5 = a; }" the '=' is the 14th character. A
  // missing ';' is reported at the token found in its place, here 'b' on the next line. The pair o
  // and O shows that object names are compared without regard to case.
  const ErrorCase cases[] = {
      {"object o {\n  frob(1);\n}\n", "t.vs:2:3: error: unknown instruction 'frob'\n    frob(1);\n    ^"},
      {"object o {\n  walk(\"a\", \"b\");\n}\n", "t.vs:2:3: error: 'walk' takes 3 arguments, 2 given"},
      {"object o {\n  a = 1\n  b = 2;\n}\n", "t.vs:3:3: error: expected ';' after the statement, found 'b'"},
      {"object o { 5 = a; }\n", "t.vs:1:14: error: the left side of '=' is not a variable"},
      {"object o { a = quit(); }\n", "t.vs:1:16: error: 'quit' gives no value"},
      {"object o { break; }\n", "t.vs:1:12: error: 'break' outside a loop"},
      {"object o { if (a) { on use { } } }\n", "t.vs:1:21: error: handlers are declared at the top level"},
      {"object o { on click { } }\n", "t.vs:1:15: error: unknown handler kind 'click'"},
      {"object o { s = \"open; }\n", "t.vs:1:16: error: string is not closed on its line"},
      {"import \"none.vsh\";\n", "t.vs:1:8: error: cannot read imported file 'none.vsh'"},
      {"object o { }\nobject O { }\n", "t.vs:2:8: error: 'O' is defined twice in this file"},
      {"object o { play_preloaded(1); }\n", "t.vs:1:27: error: argument 1 of 'play_preloaded' names a variable"},
      {"object o { jump(3); }\n", "t.vs:1:12: error: 'jump' is written with the language's own operators"},
      {"object o { x = 99999999999; }\n", "t.vs:1:16: error: number '99999999999' does not fit in 32 bits"},
      {"object o { sample(\"a\", speed: 5); }\n", "t.vs:1:12: error: unknown instruction 'sample'"},
      {"const A = b;\n", "t.vs:1:11: error: a constant must be a number or a string known when compiling"},
  };
  for (const ErrorCase& c : cases) {
    CompileResult r = compile(c.source);
    EXPECT_GE(r.errors, 1) << c.source;
    // One error withholds the objects of the whole file, even those that compiled, such as the
    // first of the two objects named o and O.
    EXPECT_TRUE(r.objects.empty()) << c.source;
    // A search is used because other errors may follow the expected one, and because most cases
    // leave out the source line and caret.
    EXPECT_NE(joined(r).find(c.expected), std::string::npos) << c.source << "\n--- got:\n" << joined(r);
  }
}

TEST(Compiler, RefusesNestingDeeperThanItsBound) {
  for (const char* unit : {"(", "-", "{ "}) {
    // Parentheses and minus signs need an expression to nest in, so they follow "a = ". Braces
    // nest as statements directly in the body.
    std::string deep = std::string("object o { ") + (unit[0] == '{' ? "" : "a = ");
    for (int i = 0; i < 100000; ++i) deep += unit;
    CompileResult r = compile(deep);
    // Exactly one error is expected, so compiling has to stop at the bound. Carrying on would add
    // errors for the brackets that are left open.
    EXPECT_EQ(r.errors, 1) << unit;
    EXPECT_NE(joined(r).find("too deeply"), std::string::npos) << unit;
  }
}

TEST(Compiler, ReportsEveryErrorOfAFile) {
  // The four are the unknown frob, the missing value after "a =", walk with no arguments, and the
  // missing ';' in the screen. The compiler must recover after each one, and also go on into the
  // next declaration.
  CompileResult r = compile("object o {\n  frob();\n  a = ;\n  walk();\n}\nscreen s { x = 1 }\n");
  EXPECT_EQ(r.errors, 4) << joined(r);
}

TEST(Compiler, WarnsOfUnreachableCodeAndEarlyReads) {
  CompileResult r = compile("object o {\n  b = a;\n  a = 1;\n  c = a;\n  on use { return; quit(); }\n}\n");
  EXPECT_EQ(r.errors, 0);
  // The two are the read of a in "b = a" and the quit() after return. "c = a" adds none because a
  // has been assigned by then.
  EXPECT_EQ(r.warnings, 2) << joined(r);
  EXPECT_NE(joined(r).find("t.vs:2:7: warning: variable 'a' is read before any assignment in this file"), std::string::npos);
  EXPECT_NE(joined(r).find("t.vs:5:20: warning: unreachable code"), std::string::npos) << joined(r);
  // Warnings do not withhold the object as errors do.
  EXPECT_EQ(r.objects.size(), 1u);
}

// Programs compiled from the language and written by hand in assembly leave the same variables
// and the same log when the interpreter runs them.
struct EquivalenceCase {
  const char* language;
  const char* assembly;
  // Only these are compared after the two runs. A variable left out of the list can differ
  // unnoticed, unless the difference reaches the log.
  std::vector<const char*> variables;
};

class CompilerRuns : public ScriptTest {
 protected:
  // Counterpart of load for source in the script language. It puts the compiled record straight
  // into records_, from where the fixture's hook serves it, and then runs the main code through
  // the same load_object_code call. A compile error leaves only this function, since ASSERT_EQ
  // returns from the function it stands in.
  void run_compiled(const std::string& name, const std::string& body) {
    CompileResult r = compile("object " + name + " {\n" + body + "\n}\n");
    ASSERT_EQ(r.errors, 0) << joined(r);
    records_[name] = r.objects.at(0).record;
    ScriptObject& object = make_object(name);
    EXPECT_EQ(load_object_code(*state_, object, name.c_str(), 1), 1) << log_text();
  }
};

TEST_F(CompilerRuns, GiveTheSameVariablesAndLogAsHandWrittenAssembly) {
  // The first case fixes the arithmetic: division rounds toward zero (-7 / 2 is -3, -7 % 2 is -1),
  // and a shift count wraps at 32, so 1 << 33 equals 1 << 1, which is 2. The loop adds the even
  // numbers up to 10, leaving s at 30 and i at 11. The fourth case reads variables that were never
  // set, so both sides must also log the same text.
  const EquivalenceCase cases[] = {
      {"a = -7 / 2; b = -7 % 2; c = 1 << 33; d = a < b;",
       "push -3\nset \"a\"\npush -1\nset \"b\"\npush 2\nset \"c\"\npush 1\nset \"d\"\nend\n", {"a", "b", "c", "d"}},
      {"x = 10; y = (x += 5); z = x++;",
       "push 10\nset \"x\"\npush 5\npush \"x\"\nOP_ADD_ASSIGN\nset \"y\"\npush \"x\"\nOP_POSTINC\nset \"z\"\nend\n",
       {"x", "y", "z"}},
      {"i = 0; s = 0; while (1) { i++; if (i > 10) break; if (i % 2) continue; s += i; }",
       "push 0\nset \"i\"\npush 0\nset \"s\"\ntop:\npush \"i\"\nOP_POSTINC\nOP_POP\nget \"i\"\npush 10\nOP_GT\njumpf a\n"
       "jump done\na:\nget \"i\"\npush 2\nOP_MOD\njumpf b\njump top\nb:\nget \"i\"\npush \"s\"\nOP_ADD_ASSIGN\nOP_POP\n"
       "jump top\ndone:\nend\n",
       {"i", "s"}},
      {"u = undefined_one + 1; q = 5 / zero;",
       "get \"undefined_one\"\npush 1\nOP_ADD\nset \"u\"\npush 5\nget \"zero\"\nOP_DIV\nset \"q\"\nend\n", {"u", "q"}},
      {"my.count = 3; my.count += 2; k = my.count;",
       "OP_OWN_NAME\npush \"count\"\npush 3\nOP_SET_CLONE_VAR\nOP_POP\nOP_OWN_NAME\npush \"count\"\nOP_OWN_NAME\n"
       "push \"count\"\nOP_GET_CLONE_VAR\npush 2\nOP_ADD\nOP_SET_CLONE_VAR\nOP_POP\nOP_OWN_NAME\npush \"count\"\n"
       "OP_GET_CLONE_VAR\nset \"k\"\nend\n",
       {"k"}},
  };
  int n = 0;
  for (const EquivalenceCase& c : cases) {
    std::string hand = "prog" + std::to_string(n++);
    // Both sides run under one object name, each on a fresh variable table.
    clear_vars(state_->vars);
    // The log keeps growing over all cases, so each run is cut out from the size it had just
    // before. This is taken after clear_vars, so that only the run itself is compared.
    std::size_t start = log_text().size();
    load(hand, c.assembly);
    // The values are copied because the table is cleared before the compiled program runs.
    std::map<std::string, std::int32_t> from_hand;
    for (const char* v : c.variables) from_hand[v] = var(v);
    std::string hand_log = log_text().substr(start);
    clear_vars(state_->vars);
    start = log_text().size();
    run_compiled(hand, c.language);
    // var gives -999999 for a missing variable, so one that only a single side creates shows up as
    // a difference.
    for (const char* v : c.variables) EXPECT_EQ(var(v), from_hand[v]) << c.language << " variable " << v;
    EXPECT_EQ(log_text().substr(start), hand_log) << c.language;
  }
}

}  // namespace
}  // namespace vexa::script::test
