// The disassembler: prints a record in the assembler's language with labels, handler blocks
// and the string table; records it cannot express that way are printed as raw bytes. Either
// form is checked by assembling it again.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "script/assembler.h"
#include "script/bytes.h"
#include "script/object.h"
#include "script/opcodes.h"

namespace vexa::script {
namespace {

// One decoded instruction or one raw byte. The list covers the code without gaps, so offset + size
// is where the next entry starts; for a raw byte `imm` holds its value.
struct Insn {
  int offset;   // in the code block
  int opcode;   // -1: a raw byte
  std::int32_t imm = 0;
  int size = 1;
};

// Writes a string as a literal in pure printable ASCII. Bytes outside that range, and `;` and `#`,
// become hex escapes: `;` is written as \x3b. Iterating as unsigned char keeps bytes from 0x80 up
// from comparing as negative.
std::string quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') { out += '\\'; out += static_cast<char>(c); }
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c >= 0x7f || c == ';' || c == '#') {
      char buf[8];
      std::snprintf(buf, sizeof(buf), "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string hex(const std::uint8_t* p, std::size_t n) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < n; ++i) {
    if (i && i % 32 == 0) out += "\n.code ";
    else if (i) out += ' ';
    std::snprintf(buf, sizeof(buf), "%02x", p[i]);
    out += buf;
  }
  return out;
}

// The name is the code offset in hex, so offset 22 becomes L0016 and each offset has its own
// label.
std::string label(int offset) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "L%04x", offset);
  return buf;
}

// Every opcode not listed comes out as "key". A wrong word does no lasting harm, because
// disassemble_record compares the reassembled bytes with the record.
const char* handler_word(int opcode) {
  switch (opcode) {
    case OP_ON_INIT: return "init";
    case OP_ON_INFO: return "info";
    case OP_ON_USE: return "use";
    case OP_ON_WITH_DEFAULT: return "with_default";
    case OP_ON_WITH: return "with";
    case OP_ON_MOVE: return "move";
    case OP_ON_TRAP: return "trap";
    case OP_ON_THROW: return "throw";
    case OP_ON_USEON: return "useon";
    case OP_ON_DOUBLEUSE: return "doubleuse";
    case OP_ON_DOUBLEINFO: return "doubleinfo";
    case OP_ON_DOUBLEMOVE: return "doublemove";
    default: return "key";
  }
}

// Expects a record whose lengths disassemble_record has already checked. The reserved word and the
// has_code byte are printed only when they differ from 0 and 1.
std::string raw_form(const std::vector<std::uint8_t>& record) {
  const std::uint8_t* r = record.data();
  const int l1 = read_u16(r + 2), l2 = read_i16(r + 4);
  std::string out = "; object record shown as raw bytes\n";
  if (read_i16(r)) out += ".reserved " + std::to_string(read_i16(r)) + "\n";
  for (int i = 0; i < l1; i += 32) out += ".first_block " + hex(r + kRecordHeaderSize + i, std::min(32, l1 - i)) + "\n";
  if (r[6] != 1) out += ".has_code " + std::to_string(r[6]) + "\n";
  out += ".code " + hex(r + kRecordHeaderSize + l1, l2) + "\n";  // also for an empty code block
  return out;
}

// The structured form, or an empty string when the layout is not the assembler's own.
std::string structured_form(const std::vector<std::uint8_t>& record) {
  const std::uint8_t* r = record.data();
  const int l1 = read_u16(r + 2), l2 = read_i16(r + 4);
  // Besides rejecting records the structured form cannot describe, this makes sure the whole code
  // header exists before its fields are read.
  if (r[6] != 1 || l2 < kCodeHeaderSize) return "";
  const std::uint8_t* c = r + kRecordHeaderSize + l1;
  // The code must begin with a five-byte jump over the header: opcode, a zero word, then the
  // displacement. Displacements count from the end of the instruction, so 5 + (kCodeHeaderSize -
  // 5) lands on the first byte after the header.
  static constexpr std::uint8_t kEntry[5] = {OP_JUMP4, 0, 0, kCodeHeaderSize - 5, 0};
  for (int i = 0; i < 5; ++i)
    if (c[i] != kEntry[i]) return "";
  if (c[5] > 1) return "";
  // The structured text has no directive for these header bytes, so any value but zero would be
  // lost.
  for (int i : {6, 7, 8, 15, 16, 17, 18, 19, 20, 21})
    if (c[i]) return "";
  const int with_slots = read_i16(c + 9);
  // The string table's position is stored relative to the end of the header, not to the start of
  // the code block.
  const int table = kCodeHeaderSize + read_u16(c + 11);
  const int count = read_i16(c + 13);
  if (with_slots < 0 || count < 0 || table > l2 || table + count * kStringEntrySize > l2) return "";
  std::vector<std::string> strings;
  // Holds where the next string must start, counted from the table. With two 4-byte entries the
  // first text is expected at 8; if it is "ab", three bytes with its terminator, the second is
  // expected at 11.
  int text = count * kStringEntrySize;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t* e = c + table + i * kStringEntrySize;
    if (read_u16(e) != text || read_u16(e + 2) != 0) return "";
    int at = table + text, end = at;
    while (end < l2 && c[end]) ++end;
    // A string with no terminator before the end of the code block rules out the structured form.
    if (end >= l2) return "";
    strings.emplace_back(reinterpret_cast<const char*>(c + at), end - at);
    text += end - at + 1;
  }
  // Bytes left over after the last string could not be written either.
  if (table + text != l2) return "";

  // Decode the code between the header and the string table.
  std::vector<Insn> insns;
  std::set<int> starts;
  for (int at = kCodeHeaderSize; at < table;) {
    const int op = c[at];
    const OpInfo& info = op_info(op);
    const int size = info.name ? 1 + operand_size(info.operand) : 1;
    // An unknown opcode, or an operand that would run into the string table, becomes a single raw
    // byte, and decoding tries again at the next byte.
    if (!info.name || at + size > table) {
      insns.push_back({at, -1, c[at], 1});
      starts.insert(at);
      ++at;
      continue;
    }
    Insn in{at, op, 0, size};
    const std::uint8_t* o = c + at + 1;
    switch (info.operand) {
      case Operand::kI8: in.imm = static_cast<std::int8_t>(o[0]); break;
      case Operand::kU8: in.imm = o[0]; break;
      case Operand::kI16: case Operand::kRel16: case Operand::kBlock: in.imm = read_i16(o); break;
      case Operand::kU16: in.imm = read_u16(o); break;
      case Operand::kI32: in.imm = read_i32(o); break;
      case Operand::kJump4:
        if (read_u16(o)) {  // a non-zero ignored word: keep the bytes as they are
          for (int k = 0; k < size; ++k) insns.push_back({at + k, -1, c[at + k], 1});
          for (int k = 0; k < size; ++k) starts.insert(at + k);
          at += size;
          continue;
        }
        in.imm = read_i16(o + 2);
        break;
      case Operand::kNone: break;
    }
    insns.push_back(in);
    starts.insert(at);
    at += size;
  }
  // The end of the code counts as a valid target although no instruction starts there, so jumps
  // and blocks may end exactly at the table.
  starts.insert(table);

  // Jump targets become labels when they land on an instruction; blocks nest when they end on one.
  std::set<int> labels;
  std::map<int, int> block_end;  // instruction offset -> end offset of its body
  for (const Insn& in : insns) {
    if (in.opcode < 0) continue;
    const Operand kind = op_info(in.opcode).operand;
    // Displacements count from the following instruction: offset 30, size 3 and operand 10 give
    // 43.
    const int target = in.offset + in.size + in.imm;
    if (kind == Operand::kRel16 || kind == Operand::kJump4) {
      if (starts.count(target) && target >= kCodeHeaderSize) labels.insert(target);
    } else if (kind == Operand::kBlock && in.imm > 0 && starts.count(target)) {
      // Blocks that are empty, run backwards or end inside an instruction are not entered here,
      // and are later printed as plain instructions with a numeric length.
      block_end[in.offset] = target;
    }
  }

  std::string out;
  out += c[5] == kClassScreen ? ".class screen\n" : ".class object\n";
  out += ".with_slots " + std::to_string(with_slots) + "\n";
  if (read_i16(r)) out += ".reserved " + std::to_string(read_i16(r)) + "\n";
  for (int i = 0; i < l1; i += 32)
    out += ".first_block " + hex(r + kRecordHeaderSize + i, std::min(32, l1 - i)) + "\n";
  for (const std::string& s : strings) out += ".string " + quote(s) + "\n";
  out += "\n";

  // Gives the quoted text only when assembling it would lead back to the same index. With the
  // strings "a", "b", "a", index 2 is printed as the number 2, and so is any index outside the
  // table.
  auto string_operand = [&](std::int32_t index) {
    if (index >= 0 && index < count) {
      // A literal resolves to the first entry with that text.
      for (int k = 0; k < index; ++k)
        if (strings[k] == strings[index]) return std::to_string(index);
      return quote(strings[index]);
    }
    return std::to_string(index);
  };

  std::vector<int> open;  // end offsets of the open blocks, innermost last
  // Closes blocks that end here without a final `end`. It loops because several nested blocks can
  // share one end offset; popping first puts the directive at the indentation of the block's
  // opening line.
  auto close_blocks_at = [&](int offset) {
    while (!open.empty() && open.back() == offset) {
      open.pop_back();
      out += std::string(4 + 2 * open.size(), ' ') + ".endblock\n";
    }
  };
  for (std::size_t i = 0; i < insns.size(); ++i) {
    const Insn& in = insns[i];
    close_blocks_at(in.offset);
    if (labels.count(in.offset)) out += label(in.offset) + ":\n";
    const std::string pad(4 + 2 * open.size(), ' ');
    if (in.opcode < 0) {
      out += pad + ".byte " + std::to_string(in.imm) + "\n";
      continue;
    }
    const OpInfo& info = op_info(in.opcode);
    // A pushed name right before `on with`, `on trap` or `on key` is written as its argument.
    if (in.opcode == OP_PUSH_STR8 && i + 1 < insns.size()) {
      const Insn& next = insns[i + 1];
      auto end = block_end.find(next.offset);
      const bool named = next.opcode == OP_ON_WITH || next.opcode == OP_ON_TRAP || next.opcode == OP_ON_KEY;
      const std::string name = string_operand(in.imm);
      // The two instructions merge into one line only if the handler's body fits inside the
      // enclosing block, the name can be printed as a literal, and no label points at the handler,
      // since a label between the two would have no place in the merged line.
      if (named && end != block_end.end() && (open.empty() || end->second <= open.back()) &&
          !labels.count(next.offset) && name[0] == '"') {
        out += pad + "on " + handler_word(next.opcode) + " " + name + "\n";
        open.push_back(end->second);
        ++i;
        continue;
      }
    }
    // An `end` as the last instruction of the innermost block also closes it. If an outer block
    // ends at the same offset, the next round adds .endblock for that one.
    if (in.opcode == OP_END && !open.empty() && open.back() == in.offset + 1) {
      open.pop_back();
      out += std::string(4 + 2 * open.size(), ' ') + "end\n";
      continue;
    }
    auto end = block_end.find(in.offset);
    // A body reaching past the end of the enclosing block cannot be nested; it falls through and
    // is printed with its numeric length.
    if (end != block_end.end() && (open.empty() || end->second <= open.back())) {
      out += pad + "on " + handler_word(in.opcode) + "\n";
      open.push_back(end->second);
      continue;
    }
    std::string line = pad + info.name;
    const int target = in.offset + in.size + in.imm;
    switch (info.operand) {
      case Operand::kNone: break;
      case Operand::kRel16: case Operand::kJump4:
        // A target that has no label keeps its raw displacement.
        line += " " + (labels.count(target) ? label(target) : std::to_string(in.imm));
        break;
      case Operand::kBlock: line += " " + std::to_string(in.imm); break;
      case Operand::kU8: case Operand::kU16: line += " " + string_operand(in.imm); break;
      case Operand::kI8: case Operand::kI16:
        // Signed operands are string indexes only for the two push-string opcodes; elsewhere they
        // are plain numbers.
        line += " " + ((in.opcode == OP_PUSH_STR8 || in.opcode == OP_PUSH_STR16) ? string_operand(in.imm)
                                                                                  : std::to_string(in.imm));
        break;
      case Operand::kI32: line += " " + std::to_string(in.imm); break;
    }
    out += line + "\n";
  }
  // Nothing in the loop starts at the table's offset, so blocks and a label that end there are
  // written afterwards.
  close_blocks_at(table);
  if (labels.count(table)) out += label(table) + ":\n";
  return out;
}

}  // namespace

std::string disassemble_record(const std::vector<std::uint8_t>& record) {
  if (record.size() < static_cast<std::size_t>(kRecordHeaderSize)) return "; not an object record: too short\n";
  const int l1 = read_u16(record.data() + 2), l2 = read_i16(record.data() + 4);
  // Both printing functions index into the record by these lengths without checking its total
  // size, so a mismatch must stop here.
  if (l2 < 0 || record.size() != static_cast<std::size_t>(l1 + l2 + kRecordHeaderSize))
    return "; not an object record: its length (" + std::to_string(record.size()) + ") differs from its header (" +
           std::to_string(l1 + l2 + kRecordHeaderSize) + ")\n";
  std::vector<std::uint8_t> again;
  std::string error;
  std::string text = structured_form(record);
  // The structured text is used only if it assembles back to exactly the same bytes; any
  // difference or assembler error falls back to the raw form.
  if (!text.empty() && assemble_source(text, "disassembly", again, error) && again == record) return text;
  return raw_form(record);
}

}  // namespace vexa::script
