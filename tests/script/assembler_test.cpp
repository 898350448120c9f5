// The assembler and disassembler: layout of the records they write, round trips and errors.
#include <random>

#include "fixture.h"
#include "script/bytes.h"

namespace vexa::script::test {
namespace {

// Failure is reported with the assembler's message but does not stop the calling test, which then
// gets whatever bytes were written. WritesTheStoredLayout therefore asserts the size itself before
// it reads at fixed offsets.
std::vector<std::uint8_t> assemble(const std::string& text) {
  std::vector<std::uint8_t> record;
  std::string error;
  EXPECT_TRUE(assemble_source(text, "t.vasm", record, error)) << error;
  return record;
}

TEST(Assembler, WritesTheStoredLayout) {
  const auto r = assemble(".class screen\n.with_slots 2\n.reserved 9\n.first_block aa bb\npush \"hi\"\nOP_POP\nend\n");
  // The bytes are a 7-byte record header, the 2 bytes of .first_block and a 22-byte code header.
  // Reading those fields needs at least 31 bytes, so a shorter record ends the test here.
  ASSERT_GE(r.size(), 7u + 2 + 22);
  EXPECT_EQ(read_i16(r.data()), 9);
  // This word is the length of the first block (aa bb), and the word at offset 4 is the length of
  // what follows it. Together with the header they must account for the whole record.
  EXPECT_EQ(read_u16(r.data() + 2), 2);
  const std::size_t l2 = read_u16(r.data() + 4);
  EXPECT_EQ(r.size(), 7 + 2 + l2);
  EXPECT_EQ(r[6], 1);
  const std::uint8_t* c = r.data() + 9;
  // The jump takes five bytes and 17 more lead to offset 22, where the first instruction is
  // expected below.
  const std::uint8_t head[] = {OP_JUMP4, 0, 0, 17, 0, kClassScreen};
  EXPECT_EQ(std::vector<std::uint8_t>(c, c + 6), std::vector<std::uint8_t>(head, head + 6));
  EXPECT_EQ(read_i16(c + 9), 2);
  EXPECT_EQ(read_u16(c + 11), 4);  // push_str8 + pop + end
  EXPECT_EQ(read_i16(c + 13), 1);
  EXPECT_EQ(c[22], OP_PUSH_STR8);
  EXPECT_EQ(c[23], 0);
  // The four code bytes end at 22 + 4 = 26. The word there is the offset of string 0, counted from
  // 26 itself, and the text is read up to its NUL.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(c + 26 + read_u16(c + 26))), "hi");
}

TEST(Assembler, PushPicksTheShortestForm) {
  // The numbers sit on the edges of the signed ranges: 127 and -128 still fit one byte, 128 needs
  // two, and -32769 is one below what two bytes hold. The sizes count the opcode with its operand.
  const struct {
    const char* value;
    int opcode;
    std::size_t size;
  } cases[] = {{"127", OP_PUSH8, 2},      {"-128", OP_PUSH8, 2},   {"128", OP_PUSH16, 3},
               {"-32769", OP_PUSH32, 5},  {"0x10000", OP_PUSH32, 5}, {"\"s\"", OP_PUSH_STR8, 2}};
  for (const auto& c : cases) {
    const auto r = assemble(std::string("push ") + c.value + "\n");
    const std::uint8_t* code = r.data() + 7 + 22;
    EXPECT_EQ(code[0], c.opcode) << c.value;
    // The source has no end, and the code size still equals the push alone, so the assembler adds
    // no closing instruction of its own.
    EXPECT_EQ(read_u16(r.data() + 7 + 11), c.size) << c.value;
  }
}

TEST(Assembler, ErrorsNameTheFileAndLine) {
  const struct {
    const char* source;
    const char* error;
  } cases[] = {
      {"push 1\nOP_FROB\n", "t.vasm:2: unknown instruction 'OP_FROB'"},
      {"OP_JUMP nowhere\n", "t.vasm:1: unknown label 'nowhere'"},
      {"on use\npush 1\n", "t.vasm:1: handler block 'on use' is not closed (end or .endblock)"},
      {"OP_PUSH8 300\n", "t.vasm:1: OP_PUSH8 operand 300 out of range (-128..127)"},
      {"a:\na:\n", "t.vasm:2: label 'a' is defined twice"},
      {"push \"open\n", "t.vasm:1: string literal is not closed"},
      {"OP_ADD 3\n", "t.vasm:1: OP_ADD takes no operand"},
      {"OP_JUMP\n", "t.vasm:1: missing operand"},
      {".class thing\n", "t.vasm:1: .class takes screen or object"},
      {"on frob\nend\n", "t.vasm:1: unknown handler 'on frob'"},
      {"on use \"x\"\nend\n", "t.vasm:1: 'on use' takes no name"},
      {"push \"a\\x00\"\n", "t.vasm:1: strings cannot contain a NUL byte"},
      {"end\n.endblock\n", "t.vasm:2: .endblock without a handler block"},
      {"push 1\n.code 00\n", "t.vasm:2: .code cannot be mixed with instructions"},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> record;
    std::string error;
    EXPECT_FALSE(assemble_source(c.source, "t.vasm", record, error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
}

TEST(Assembler, DisassemblyAssemblesToTheSameBytes) {
  // The second source stores the same string twice and pushes the copies in reverse order. Merging
  // or reordering the strings while disassembling would change the bytes.
  const char* sources[] = {
      "; everything the language has\n"
      ".class screen\n.with_slots 2\n"
      "  push \"hello\"\n  set \"greeting\"\n"
      "on init\n  get \"greeting\"\n  OP_POP\nend\n"
      "on with \"lamp\"\n  on use\n    OP_YIELD\n  end\n  OP_JUMP back\nback:\n  end\n"
      "on key \"F1\"\n  push 70000\n  push -2\n  OP_ADD\n  OP_POP\n.endblock\n"
      "loop:\n  push 0\n  jumpf loop\n  OP_GET_VAR16 \"greeting\"\n  OP_JUMP4 loop\n"
      "  .byte 64\n  push \"tab\\there \\\"quoted\\\" ;#\"\n  end\n",
      ".string \"x\"\n.string \"x\"\nOP_PUSH_STR8 1\nOP_PUSH_STR8 0\nend\n",
      "OP_JUMP 1\nOP_ON_USE 100\nend\n",  // targets that are not instruction starts
  };
  for (const char* source : sources) {
    const auto record = assemble(source);
    const std::string text = disassemble_record(record);
    std::vector<std::uint8_t> again;
    std::string error;
    ASSERT_TRUE(assemble_source(text, "again", again, error)) << error << "\n" << text;
    EXPECT_EQ(again, record) << text;
    // .code is the raw byte form. Its absence shows that the record was decoded into instructions
    // and did not pass merely by being copied as bytes.
    EXPECT_EQ(text.find(".code"), std::string::npos) << text;
  }
}

TEST(Assembler, RecordsOutsideTheOwnLayoutRoundTripAsRawBytes) {
  // The fixed seed makes the 200 records the same on each run, so a failing round can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    // l2 runs from 0 to 59, so many records are too short for the 22-byte code header and others
    // hold random bytes in its place.
    const int l1 = random() % 4, l2 = random() % 60;
    std::vector<std::uint8_t> record = {static_cast<std::uint8_t>(random()), 0, static_cast<std::uint8_t>(l1), 0,
                                        static_cast<std::uint8_t>(l2), 0, static_cast<std::uint8_t>(random() % 3)};
    for (int i = 0; i < l1 + l2; ++i) record.push_back(static_cast<std::uint8_t>(random()));
    const std::string text = disassemble_record(record);
    std::vector<std::uint8_t> again;
    std::string error;
    ASSERT_TRUE(assemble_source(text, "raw", again, error)) << error << "\n" << text;
    EXPECT_EQ(again, record) << text;
  }
  EXPECT_EQ(disassemble_record({1, 2}), "; not an object record: too short\n");
}

}  // namespace
}  // namespace vexa::script::test
