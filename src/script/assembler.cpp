// The assembler: a line tokenizer, a first pass that lays out instructions, labels, handler
// blocks and strings, and a second pass that encodes operands and writes the record.
#include "script/assembler.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <strings.h>

#include "script/bytes.h"
#include "script/object.h"
#include "script/opcodes.h"

namespace vexa::script {
namespace {

// The finished code, with its header and string table, is checked against this in finish.
constexpr int kMaxCodeLength = 32767;  // code_length is a signed 16-bit field

enum class Tok { kWord, kNumber, kBadNumber, kString, kColon, kComma };

// number is meaningful only for kNumber. A kBadNumber is judged by its text, which may still be
// valid as hex bytes.
struct Token {
  Tok kind;
  std::string text;  // words and decoded strings
  long long number = 0;
};

// An operand as written: a number, a label or a string literal.
struct Value {
  enum Kind { kNone, kNumber, kLabel, kString } kind = kNone;
  long long number = 0;
  std::string text;
};

// One instruction or one run of raw bytes from the first pass. The offset is counted from the end
// of the code header, as offset_ is, and encode adds the header's size. The line is kept so that
// errors of the second pass can name it.
struct Item {
  int line;
  int offset;             // from the start of the code block
  int opcode = -1;        // -1: raw bytes
  Value operand;
  std::vector<std::uint8_t> bytes;
};

// An open handler block. Its end_label is defined when the block is closed, which gives the
// handler instruction its jump distance; the line is for reporting a block that is never closed.
struct Block {
  std::string name;
  std::string end_label;
  int line;
};

struct Handler {
  const char* word;
  int opcode;
  // Whether a string literal may follow the word. The name is optional even then; without it no
  // push is emitted before the handler instruction.
  bool takes_name;
};
constexpr Handler kHandlers[] = {
    {"init", OP_ON_INIT, false},         {"info", OP_ON_INFO, false},           {"use", OP_ON_USE, false},
    {"with_default", OP_ON_WITH_DEFAULT, false}, {"with", OP_ON_WITH, true},   {"move", OP_ON_MOVE, false},
    {"trap", OP_ON_TRAP, true},          {"throw", OP_ON_THROW, false},         {"useon", OP_ON_USEON, false},
    {"doubleuse", OP_ON_DOUBLEUSE, false}, {"doubleinfo", OP_ON_DOUBLEINFO, false},
    {"doublemove", OP_ON_DOUBLEMOVE, false}, {"key", OP_ON_KEY, true},
};

// One object assembles one source. run passes each line to statement, which collects items_,
// strings_ and labels_ while offset_ grows; finish then encodes the items with all labels known,
// so jumps may lead forward. The first error stops the work and is the one reported.
class Assembler {
 public:
  Assembler(const std::string& file) : file_(file) {}

  bool run(const std::string& text, std::vector<std::uint8_t>& record, std::string& error) {
    std::size_t start = 0;
    line_ = 0;
    // The comparison includes the end of the text, so a last line without a newline is handled
    // too. Text that ends in a newline yields one more empty line, which does nothing.
    while (start <= text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      ++line_;
      if (!statement(text.substr(start, end - start))) break;
      start = end + 1;
    }
    // Open blocks are reported only when nothing else went wrong, at the line where the innermost
    // one began.
    if (error_.empty() && !blocks_.empty()) {
      line_ = blocks_.back().line;
      fail("handler block 'on " + blocks_.back().name + "' is not closed (end or .endblock)");
    }
    if (error_.empty()) finish(record);
    error = error_;
    return error_.empty();
  }

 private:
  // Keeps the first message only and returns false, so that callers can pass the failure up in one
  // statement.
  bool fail(const std::string& what) {
    if (error_.empty()) error_ = file_ + ":" + std::to_string(line_) + ": " + what;
    return false;
  }

  bool tokenize(const std::string& line, std::vector<Token>& out) {
    std::size_t i = 0;
    while (i < line.size()) {
      const char c = line[i];
      if (c == ' ' || c == '\t' || c == '\r') { ++i; continue; }
      // A comment ends the line. Inside a string literal these characters are ordinary, because
      // the string branch below consumes the literal whole.
      if (c == ';' || c == '#' || (c == '/' && i + 1 < line.size() && line[i + 1] == '/')) break;
      if (c == ':') { out.push_back({Tok::kColon, ":"}); ++i; continue; }
      if (c == ',') { out.push_back({Tok::kComma, ","}); ++i; continue; }
      if (c == '"') {
        std::string s;
        ++i;
        for (;;) {
          if (i >= line.size()) return fail("string literal is not closed");
          char d = line[i++];
          if (d == '"') break;
          if (d == '\\') {
            if (i >= line.size()) return fail("string literal is not closed");
            char e = line[i++];
            switch (e) {
              case 'n': d = '\n'; break;
              case 't': d = '\t'; break;
              case '\\': d = '\\'; break;
              case '"': d = '"'; break;
              case 'x': {
                if (i + 2 > line.size() || !std::isxdigit(static_cast<unsigned char>(line[i])) ||
                    !std::isxdigit(static_cast<unsigned char>(line[i + 1])))
                  return fail("\\x needs two hex digits");
                d = static_cast<char>(std::strtol(line.substr(i, 2).c_str(), nullptr, 16));
                i += 2;
                break;
              }
              default: return fail(std::string("unknown escape \\") + e);
            }
            // The string table ends each string with a zero byte, so an escaped one such as \x00
            // would cut the string short.
            if (d == '\0') return fail("strings cannot contain a NUL byte");
          }
          s.push_back(d);
        }
        out.push_back({Tok::kString, s});
        continue;
      }
      // A sign starts a number only when a digit follows it directly; otherwise it is reported as
      // an unexpected character.
      if (std::isdigit(static_cast<unsigned char>(c)) || ((c == '-' || c == '+') && i + 1 < line.size() &&
                                                          std::isdigit(static_cast<unsigned char>(line[i + 1])))) {
        // Letters are taken in as well, so that 0x1F and hex bytes such as 12ab stay one token.
        std::size_t j = i + 1;
        while (j < line.size() && std::isalnum(static_cast<unsigned char>(line[j]))) ++j;
        std::string word = line.substr(i, j - i);
        errno = 0;
        char* end = nullptr;
        const std::size_t digits = (word[0] == '-' || word[0] == '+') ? 1 : 0;
        // Base 16 is used only after 0x, with or without a sign: -0x10 is -16, while 010 is
        // decimal 10 and not octal.
        const bool hex = word.size() > digits + 1 && word[digits] == '0' && (word[digits + 1] == 'x' || word[digits + 1] == 'X');
        long long v = std::strtoll(word.c_str(), &end, hex ? 16 : 10);
        // Kept as text: hex byte lists read it as such, everything else reports it.
        out.push_back({*end || errno ? Tok::kBadNumber : Tok::kNumber, word, v});
        i = j;
        continue;
      }
      if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '.') {
        std::size_t j = i + 1;
        while (j < line.size() && (std::isalnum(static_cast<unsigned char>(line[j])) || line[j] == '_' || line[j] == '.'))
          ++j;
        out.push_back({Tok::kWord, line.substr(i, j - i)});
        i = j;
        continue;
      }
      return fail(std::string("unexpected character '") + c + "'");
    }
    return true;
  }

  // Returns the index of an equal string or appends a new one. Entries are never removed or moved,
  // so an index found in the first pass is still right in the second. Of repeated entries, the
  // first is used.
  int intern(const std::string& s) {
    for (std::size_t i = 0; i < strings_.size(); ++i)
      if (strings_[i] == s) return static_cast<int>(i);
    strings_.push_back(s);
    return static_cast<int>(strings_.size() - 1);
  }

  // Places the instruction at offset_ and moves on by the opcode byte and its operand.
  // operand_size must agree with the number of bytes encode writes, or the labels that follow
  // would be off.
  void emit(int opcode, Value operand) {
    // The string enters the table in the first pass, so the table is complete before finish writes
    // its size.
    if (operand.kind == Value::kString) intern(operand.text);
    Item item{line_, offset_, opcode, std::move(operand), {}};
    offset_ += 1 + operand_size(op_info(opcode).operand);
    items_.push_back(std::move(item));
  }

  void emit_bytes(std::vector<std::uint8_t> bytes) {
    Item item{line_, offset_, -1, {}, std::move(bytes)};
    offset_ += static_cast<int>(item.bytes.size());
    items_.push_back(std::move(item));
  }

  // Picks the shortest push that holds the value: 100 takes OP_PUSH8, 200 takes OP_PUSH16 and
  // 40000 takes OP_PUSH32. For strings the index in the table decides, with 127 as the last one
  // for the short form.
  void push_value(const Value& v) {
    if (v.kind == Value::kString) {
      emit(intern(v.text) <= 127 ? OP_PUSH_STR8 : OP_PUSH_STR16, v);
    } else {
      const long long n = v.number;
      emit(n >= -128 && n <= 127 ? OP_PUSH8 : n >= -32768 && n <= 32767 ? OP_PUSH16 : OP_PUSH32, v);
    }
  }

  // Names of source labels and the generated ends of blocks share one map. Label names are
  // case-sensitive, unlike instructions and directives.
  bool define_label(const std::string& name, int offset) {
    if (labels_.count(name)) return fail("label '" + name + "' is defined twice");
    labels_[name] = offset;
    return true;
  }

  // Reads an operand token list of exactly one value (commas allowed between values elsewhere).
  bool one_value(const std::vector<Token>& t, std::size_t at, Value& v, bool required) {
    if (at >= t.size()) {
      // An absent optional operand leaves v as kNone, which instruction then checks.
      if (required) return fail("missing operand");
      return true;
    }
    if (at + 1 < t.size()) return fail("unexpected '" + t[at + 1].text + "' after the operand");
    const Token& k = t[at];
    if (k.kind == Tok::kBadNumber) return fail("bad number '" + k.text + "'");
    if (k.kind == Tok::kNumber) v = {Value::kNumber, k.number, ""};
    else if (k.kind == Tok::kString) v = {Value::kString, 0, k.text};
    else if (k.kind == Tok::kWord) v = {Value::kLabel, 0, k.text};
    else return fail("bad operand '" + k.text + "'");
    return true;
  }

  // Reads the tokens as text, so words such as ff and numbers such as 12 or 12ab all serve as
  // bytes. 12ab gives 0x12 and 0xab; commas are skipped and an odd number of digits is refused.
  // The bytes are appended, so a directive can be repeated to continue a list.
  bool hex_bytes(const std::vector<Token>& t, std::size_t at, std::vector<std::uint8_t>& out) {
    for (; at < t.size(); ++at) {
      if (t[at].kind == Tok::kComma) continue;
      if (t[at].kind == Tok::kString || t[at].kind == Tok::kColon) return fail("bad hex byte '" + t[at].text + "'");
      std::string h = t[at].text;
      if (h.size() % 2 || h.empty()) return fail("hex bytes come in pairs of digits: '" + h + "'");
      for (std::size_t i = 0; i < h.size(); i += 2) {
        if (!std::isxdigit(static_cast<unsigned char>(h[i])) || !std::isxdigit(static_cast<unsigned char>(h[i + 1])))
          return fail("bad hex byte '" + h.substr(i, 2) + "'");
        out.push_back(static_cast<std::uint8_t>(std::strtol(h.substr(i, 2).c_str(), nullptr, 16)));
      }
    }
    return true;
  }

  // Accepts exactly one number after the directive, within lo and hi inclusive; v is left
  // unchanged on failure.
  bool number_arg(const std::vector<Token>& t, long long& v, long long lo, long long hi) {
    if (t.size() == 2 && t[1].kind == Tok::kBadNumber) return fail("bad number '" + t[1].text + "'");
    if (t.size() != 2 || t[1].kind != Tok::kNumber) return fail(t[0].text + " takes one number");
    if (t[1].number < lo || t[1].number > hi) return fail(t[0].text + " value out of range");
    v = t[1].number;
    return true;
  }

  bool directive(const std::vector<Token>& t) {
    const std::string d = t[0].text;
    long long v = 0;
    if (strcasecmp(d.c_str(), ".class") == 0) {
      if (t.size() != 2) return fail(".class takes screen or object");
      if (strcasecmp(t[1].text.c_str(), "screen") == 0) class_ = kClassScreen;
      else if (strcasecmp(t[1].text.c_str(), "object") == 0) class_ = kClassObject;
      else return fail(".class takes screen or object");
    } else if (strcasecmp(d.c_str(), ".with_slots") == 0) {
      if (!number_arg(t, v, 0, 32767)) return false;
      with_slots_ = static_cast<int>(v);
    } else if (strcasecmp(d.c_str(), ".reserved") == 0) {
      // Both signed and unsigned spellings of a 16-bit value are allowed: -1 and 65535 give the
      // same two bytes when finish masks them.
      if (!number_arg(t, v, -32768, 65535)) return false;
      reserved_ = static_cast<int>(v);
    } else if (strcasecmp(d.c_str(), ".has_code") == 0) {
      if (!number_arg(t, v, 0, 255)) return false;
      has_code_ = static_cast<int>(v);
    } else if (strcasecmp(d.c_str(), ".first_block") == 0) {
      return hex_bytes(t, 1, first_block_);
    } else if (strcasecmp(d.c_str(), ".code") == 0) {
      // A raw code block replaces everything finish would build from items, including the header
      // and the string table, so the two ways cannot be combined.
      if (!items_.empty()) return fail(".code cannot be mixed with instructions");
      raw_ = true;
      return hex_bytes(t, 1, raw_code_);
    } else if (strcasecmp(d.c_str(), ".string") == 0) {
      if (t.size() != 2 || t[1].kind != Tok::kString) return fail(".string takes one string literal");
      strings_.push_back(t[1].text);  // explicit entries keep their place, even when repeated
    } else if (strcasecmp(d.c_str(), ".byte") == 0) {
      std::vector<std::uint8_t> bytes;
      for (std::size_t i = 1; i < t.size(); ++i) {
        if (t[i].kind == Tok::kComma) continue;
        if (t[i].kind == Tok::kBadNumber) return fail("bad number '" + t[i].text + "'");
        // Signed and unsigned spellings of a byte are both taken, so -1 and 255 give the same
        // byte.
        if (t[i].kind != Tok::kNumber || t[i].number < -128 || t[i].number > 255)
          return fail(".byte takes numbers from -128 to 255");
        bytes.push_back(static_cast<std::uint8_t>(t[i].number));
      }
      if (bytes.empty()) return fail(".byte takes numbers from -128 to 255");
      emit_bytes(std::move(bytes));
    } else if (strcasecmp(d.c_str(), ".endblock") == 0) {
      if (blocks_.empty()) return fail(".endblock without a handler block");
      // Closes the innermost block at the current offset without emitting an instruction, unlike
      // end, which writes OP_END first.
      if (!define_label(blocks_.back().end_label, offset_)) return false;
      blocks_.pop_back();
    } else {
      return fail("unknown directive '" + d + "'");
    }
    return true;
  }

  bool handler_block(const std::vector<Token>& t) {
    if (t.size() < 2 || t[1].kind != Tok::kWord) return fail("'on' needs a handler name");
    const Handler* h = nullptr;
    for (const Handler& k : kHandlers)
      if (strcasecmp(k.word, t[1].text.c_str()) == 0) h = &k;
    if (!h) return fail("unknown handler 'on " + t[1].text + "'");
    if (t.size() > 3) return fail("unexpected '" + t[3].text + "'");
    if (t.size() == 3) {
      if (!h->takes_name) return fail("'on " + t[1].text + "' takes no name");
      if (t[2].kind != Tok::kString) return fail("the name of 'on " + t[1].text + "' must be a string literal");
      // The name is pushed before the handler instruction, so the push lies ahead of the block and
      // is not skipped with it.
      push_value({Value::kString, 0, t[2].text});
    }
    if (h->opcode == OP_ON_WITH) ++with_count_;
    // The leading \x01 cannot appear in a word from the source, so a generated label never clashes
    // with a written one. The serial number keeps the blocks apart from each other.
    std::string label = "\x01" "block" + std::to_string(block_serial_++);
    // The label is not defined yet; encode looks it up after the block has been closed.
    emit(h->opcode, {Value::kLabel, 0, label});
    blocks_.push_back({t[1].text, label, line_});
    return true;
  }

  bool instruction(const std::vector<Token>& t) {
    const std::string& word = t[0].text;
    Value v;
    if (strcasecmp(word.c_str(), "on") == 0) return handler_block(t);
    if (strcasecmp(word.c_str(), "push") == 0) {
      if (!one_value(t, 1, v, true)) return false;
      if (v.kind == Value::kLabel) return fail("push takes a number or a string literal");
      // Covers every signed and unsigned 32-bit value; push_value then chooses the size.
      if (v.kind == Value::kNumber && (v.number < INT32_MIN || v.number > UINT32_MAX))
        return fail("value out of range for push");
      push_value(v);
      return true;
    }
    if (strcasecmp(word.c_str(), "get") == 0 || strcasecmp(word.c_str(), "set") == 0) {
      if (!one_value(t, 1, v, true)) return false;
      if (v.kind != Value::kString) return fail(word + " takes a variable name as a string literal");
      if (tolower(word[0]) == 'g') {
        // The short form holds an index up to 255, while the short string push stops at 127,
        // because their operands have different ranges.
        emit(intern(v.text) <= 255 ? OP_GET_VAR8 : OP_GET_VAR16, v);
      } else {
        // set has no instruction of its own: the variable's name is pushed and OP_STORE follows.
        push_value(v);
        emit(OP_STORE, {});
      }
      return true;
    }
    if (strcasecmp(word.c_str(), "end") == 0) {
      if (t.size() > 1) return fail("unexpected '" + t[1].text + "' after end");
      emit(OP_END, {});
      // The first end after a handler also closes its block, with the label placed behind OP_END.
      // An end outside any block is just the instruction.
      if (!blocks_.empty()) {
        if (!define_label(blocks_.back().end_label, offset_)) return false;
        blocks_.pop_back();
      }
      return true;
    }
    int opcode = -1;
    if (strcasecmp(word.c_str(), "jumpf") == 0) opcode = OP_JUMP_IF_FALSE;
    else opcode = opcode_by_name(word.c_str());
    // Names can be written without their OP_ prefix. A word that already has the prefix is not
    // tried with a second one.
    if (opcode < 0 && strncasecmp(word.c_str(), "OP_", 3) != 0) opcode = opcode_by_name(("OP_" + word).c_str());
    if (opcode < 0) return fail("unknown instruction '" + word + "'");
    const Operand operand = op_info(opcode).operand;
    // Instructions without an operand are parsed too, so that a superfluous one gets its own
    // message below.
    if (!one_value(t, 1, v, operand != Operand::kNone)) return false;
    if (operand == Operand::kNone && v.kind != Value::kNone)
      return fail(std::string(op_info(opcode).name) + " takes no operand");
    if (opcode == OP_ON_WITH) ++with_count_;
    emit(opcode, v);
    return true;
  }

  bool statement(const std::string& line) {
    std::vector<Token> t;
    if (!tokenize(line, t)) return false;
    // Leading labels.
    while (t.size() >= 2 && t[0].kind == Tok::kWord && t[1].kind == Tok::kColon) {
      if (t[0].text[0] == '.') return fail("a label cannot start with '.'");
      if (!define_label(t[0].text, offset_)) return false;
      t.erase(t.begin(), t.begin() + 2);
    }
    if (t.empty()) return true;
    if (t[0].kind != Tok::kWord) return fail("expected an instruction, got '" + t[0].text + "'");
    if (t[0].text[0] == '.') return directive(t);
    // The check comes after the directives, so .class, .string and the like are still accepted
    // after .code, but instructions are not.
    if (raw_) return fail("instructions cannot follow .code");
    return instruction(t);
  }

  // Encodes the immediate operand of one item.
  bool encode(const Item& item, std::vector<std::uint8_t>& code) {
    // Points error messages at the line the item came from, since the first pass has already read
    // to the end.
    line_ = item.line;
    const OpInfo& info = op_info(item.opcode);
    const int size = operand_size(info.operand);
    // Jumps are counted from the end of the operand. For a three-byte jump at offset 0 to a label
    // at offset 10, v is 10 - 3 = 7; the header size appears on both sides and cancels out.
    const int after = kCodeHeaderSize + item.offset + 1 + size;  // ip after the operand, in the code block
    long long v = 0;
    const Value& o = item.operand;
    const bool relative = info.operand == Operand::kRel16 || info.operand == Operand::kJump4 ||
                          info.operand == Operand::kBlock;
    if (o.kind == Value::kLabel) {
      if (!relative) return fail(std::string(info.name) + " takes a number or a string literal, not a label");
      auto found = labels_.find(o.text);
      if (found == labels_.end()) return fail("unknown label '" + o.text + "'");
      v = kCodeHeaderSize + found->second - after;
    } else if (o.kind == Value::kString) {
      v = intern(o.text);
    } else {
      // A plain number on a jump is written as the distance itself and is not converted from an
      // offset.
      v = o.number;
    }
    code.push_back(static_cast<std::uint8_t>(item.opcode));
    auto range = [&](long long lo, long long hi) {
      if (v < lo || v > hi)
        return fail(std::string(info.name) + " operand " + std::to_string(v) + " out of range (" + std::to_string(lo) +
                    ".." + std::to_string(hi) + ")");
      return true;
    };
    switch (info.operand) {
      case Operand::kNone: break;
      case Operand::kI8: if (!range(-128, 127)) return false; code.push_back(static_cast<std::uint8_t>(v)); break;
      case Operand::kU8: if (!range(0, 255)) return false; code.push_back(static_cast<std::uint8_t>(v)); break;
      case Operand::kI16: case Operand::kRel16: case Operand::kBlock:
        if (!range(-32768, 32767)) return false;
        put_u16(code, static_cast<std::uint32_t>(v));
        break;
      case Operand::kU16: if (!range(0, 65535)) return false; put_u16(code, static_cast<std::uint32_t>(v)); break;
      // Accepts signed and unsigned 32-bit values alike; -1 and 4294967295 are stored as the same
      // four bytes.
      case Operand::kI32: if (!range(INT32_MIN, UINT32_MAX)) return false; put_u32(code, static_cast<std::uint32_t>(v)); break;
      case Operand::kJump4:
        if (!range(-32768, 32767)) return false;
        // The first two of the four bytes are zero and the distance follows, as in the jump that
        // opens the header.
        put_u16(code, 0);
        put_u16(code, static_cast<std::uint32_t>(v));
        break;
    }
    return true;
  }

  void finish(std::vector<std::uint8_t>& record) {
    std::vector<std::uint8_t> code;
    if (raw_) {
      code = raw_code_;
    } else {
      // The header begins with a jump over itself: the instruction takes 5 bytes, so a distance of
      // kCodeHeaderSize - 5 lands on the first item. The class follows, and the sizes of code and
      // string table are left as zeros until they are known.
      code = {OP_JUMP4, 0, 0, kCodeHeaderSize - 5, 0, static_cast<std::uint8_t>(class_), 0, 0, 0};
      // A .with_slots value wins, even 0; otherwise the number of OP_ON_WITH instructions is used.
      put_u16(code, static_cast<std::uint32_t>(with_slots_ >= 0 ? with_slots_ : with_count_));
      code.resize(kCodeHeaderSize, 0);
      for (const Item& item : items_) {
        if (item.opcode < 0) code.insert(code.end(), item.bytes.begin(), item.bytes.end());
        else if (!encode(item, code)) return;
      }
      line_ = 0;
      const std::size_t table = code.size();
      if (strings_.size() > 32767) { fail("too many strings"); return; }
      set_u16(code, 11, static_cast<std::uint32_t>(table - kCodeHeaderSize));
      set_u16(code, 13, static_cast<std::uint32_t>(strings_.size()));
      // String positions are counted from the start of the table, so the first text lies behind
      // all the entries. With 4 bytes an entry, the strings "ab" and "c" get the positions 8 and
      // 11, since "ab" takes 3 bytes with its zero.
      std::size_t text = strings_.size() * kStringEntrySize;
      for (const std::string& s : strings_) {
        if (text > 65535) { fail("string table too large"); return; }
        put_u16(code, static_cast<std::uint32_t>(text));
        put_u16(code, 0);
        text += s.size() + 1;
      }
      for (const std::string& s : strings_) {
        code.insert(code.end(), s.begin(), s.end());
        code.push_back(0);
      }
      if (table - kCodeHeaderSize > 65535) { fail("code too large"); return; }
    }
    if (code.size() > static_cast<std::size_t>(kMaxCodeLength)) {
      fail("object too large: " + std::to_string(code.size()) + " bytes of code (at most 32767)");
      return;
    }
    if (first_block_.size() > 65535) { fail("first block too large"); return; }
    // The record is touched only after every check has passed, so a failed run leaves the caller's
    // bytes as they were.
    record.clear();
    put_u16(record, static_cast<std::uint32_t>(reserved_ & 0xffff));
    put_u16(record, static_cast<std::uint32_t>(first_block_.size()));
    put_u16(record, static_cast<std::uint32_t>(code.size()));
    record.push_back(static_cast<std::uint8_t>(has_code_));
    record.insert(record.end(), first_block_.begin(), first_block_.end());
    record.insert(record.end(), code.begin(), code.end());
  }

  std::string file_;
  std::string error_;
  int line_ = 0;
  int offset_ = 0;  // next instruction's offset from the end of the code header
  std::vector<Item> items_;
  std::vector<std::string> strings_;
  std::map<std::string, int> labels_;
  std::vector<Block> blocks_;
  int block_serial_ = 0;
  // A source without .class is assembled as an object.
  int class_ = kClassObject;
  // -1 means that no .with_slots was given; the directive itself accepts only 0 and above.
  int with_slots_ = -1;
  int with_count_ = 0;
  int reserved_ = 0;
  int has_code_ = 1;
  std::vector<std::uint8_t> first_block_;
  bool raw_ = false;
  std::vector<std::uint8_t> raw_code_;
};

}  // namespace

bool assemble_source(const std::string& text, const std::string& file_name, std::vector<std::uint8_t>& record,
                     std::string& error) {
  Assembler assembler(file_name);
  return assembler.run(text, record, error);
}

}  // namespace vexa::script
