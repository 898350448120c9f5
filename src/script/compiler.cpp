// The script language compiler: a recursive-descent parser that writes the assembler's text
// form as it goes, then assembles it into object records. Instruction calls are checked against
// the one opcode table, so a new instruction needs no change here.
#include "script/compiler.h"

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <strings.h>

#include "script/assembler.h"
#include "script/compiler_lexer.h"
#include "script/opcodes.h"

namespace vexa::script {

// Binary mode keeps carriage returns, which compile_file strips from the lines it quotes. A file
// that cannot be opened leaves text untouched; one that fails later has already overwritten it.
bool FileSourceReader::read(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return static_cast<bool>(in) || in.eof();
}

namespace lang {
namespace {

using Lines = std::vector<std::string>;

// What an expression left behind: code for its value, or a constant, or a name still to be
// read or written.
enum class Kind { kValue, kNoValue, kInt, kStr, kVar, kMy, kBad };

// Constants and names carry no code until value() is called on them. That delay lets binary() fold
// numbers and lets assignment() and step() use a variable's name instead of its value. For x = 5,
// code is push 5, push "x", OP_ASSIGN, while statement is push 5, set "x".
struct Expr {
  Kind kind = Kind::kBad;
  Lines code;        // kValue / kNoValue: the code; kNoValue pushes nothing
  Lines statement;   // a shorter form for statement use that leaves nothing (assignments)
  std::int32_t value = 0;
  std::string text;  // kStr: the string; kVar / kMy: the variable name; calls: the instruction
  Token at;
};

// Process parameters that calls may take as named arguments, and the setter each one uses.
struct NamedParam {
  const char* name;
  const char* op;
  int arity;  // 0: a flag given as a constant; -1: a variable name
};
// A positive arity is the number of values pushed, in source order, before the setter: pos: (10,
// 20) becomes push 10, push 20, OP_SET_POS. named_argument() treats the other two cases
// separately.
constexpr NamedParam kNamedParams[] = {
    {"depth", "OP_SET_DEPTH", 1},     {"cycles", "OP_SET_CYCLES", 1}, {"random", "OP_SET_RANDOM", 1},
    {"periodic", "OP_SET_PERIODIC", 1}, {"speed", "OP_SET_SPEED", 1}, {"delay", "OP_SET_DELAY", 1},
    {"sample_volume", "OP_SET_SAMPLE_VOLUME", 1}, {"volume", "OP_SET_VOLUME", 2}, {"pos", "OP_SET_POS", 2},
    {"size", "OP_SET_SIZE", 2},       {"resource", "OP_SET_RESOURCE", 2}, {"colour", "OP_SET_COLOUR", 3},
    {"color", "OP_SET_COLOUR", 3},    {"loop", "OP_SET_LOOP", 0},     {"preload", "OP_SET_PRELOAD", 0},
    {"music", "OP_SET_MUSIC", 0},     {"phase_var", "OP_SET_PHASE_VAR", -1},
};

// Instructions whose value is pushed when the waiting process is released.
const char* const kValueOnRelease[] = {"OP_SELECT", "OP_SELECT_MASK", "OP_EDIT_SLOT_NAME"};

struct HandlerKind {
  const char* word;
  const char* asm_word;
};
// These kinds take no name. The with, trap and key handlers need an operand and are built in
// handler() itself, so a new kind with a name cannot simply be added here.
constexpr HandlerKind kPlainHandlers[] = {
    {"init", "init"},           {"info", "info"},           {"use", "use"},   {"move", "move"},
    {"throw", "throw"},         {"useon", "useon"},         {"doubleuse", "doubleuse"},
    {"doubleinfo", "doubleinfo"}, {"doublemove", "doublemove"},
};

const char* const kKeywords[] = {"screen", "object", "on", "if", "else", "while", "break", "continue",
                                 "return", "yield", "const", "import", "true", "false", "my"};

// Writes a literal the assembler can read back. Iterating as unsigned char matters: bytes from 128
// up would be negative as plain signed char, pass the c < 32 test and be escaped instead of
// copied.
std::string quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 32 || c == 127) {
      // The escape is four characters and a terminator, for instance \x07, so eight bytes are
      // enough.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// The cast to unsigned char is required because std::tolower is undefined for negative values
// other than EOF. The results serve as keys wherever names are compared without regard to case.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Keeps the slash so that a relative import can be appended directly: "lib/a" gives "lib/", and a
// bare file name gives an empty string.
std::string folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The instructions that only the language's own constructs may emit.
bool is_core_instruction(int code) {
  // Relies on the numeric order of the opcodes. An instruction inserted between OP_JUMP4 and
  // OP_XOR_ASSIGN becomes impossible to call by name and disappears from list_instructions().
  if (code >= OP_JUMP4 && code <= OP_XOR_ASSIGN) return true;
  return op_info(code).operand == Operand::kBlock;
}

struct Constant {
  bool is_string = false;
  std::int32_t value = 0;
  std::string text;
};

// Folds a binary operator over two constants with the interpreter's arithmetic; false when it
// must be left to run time (division by zero and its error).
bool fold_binary(const std::string& op, std::int32_t l, std::int32_t r, std::int32_t& out) {
  // Signed overflow is undefined in C++, so sums, differences, products and left shifts go through
  // unsigned values and wrap: 2147483647 + 1 folds to -2147483648. Shift counts are masked to five
  // bits, so 1 << 33 folds to 2.
  auto ul = static_cast<std::uint32_t>(l), ur = static_cast<std::uint32_t>(r);
  if (op == "+") out = static_cast<std::int32_t>(ul + ur);
  else if (op == "-") out = static_cast<std::int32_t>(ul - ur);
  else if (op == "*") out = static_cast<std::int32_t>(ul * ur);
  else if (op == "/" || op == "%") {
    // INT32_MIN / -1 does not fit in 32 bits and would be undefined here, just like a zero
    // divisor. On false, binary() emits the ordinary instruction with both operands pushed.
    if (r == 0 || (l == INT32_MIN && r == -1)) return false;
    // Division truncates toward zero and the remainder takes the sign of the left operand: -7 / 2
    // is -3 and -7 % 2 is -1.
    out = op == "/" ? l / r : l % r;
  } else if (op == "<<") out = static_cast<std::int32_t>(ul << (r & 31));
  else if (op == ">>") out = l >> (r & 31);
  else if (op == "&") out = l & r;
  else if (op == "|") out = l | r;
  else if (op == "^") out = l ^ r;
  else if (op == "==") out = l == r;
  else if (op == "!=") out = l != r;
  else if (op == "<") out = l < r;
  else if (op == ">") out = l > r;
  else if (op == "<=") out = l <= r;
  else if (op == ">=") out = l >= r;
  else if (op == "&&") out = (l != 0) && (r != 0);
  else if (op == "||") out = (l != 0) || (r != 0);
  else return false;
  return true;
}

// Has to cover every operator in kLevels and every compound operator without its '='. Callers
// append the result to a list of strings without testing for null, so an operator added to the
// parser needs an entry here too.
const char* binary_instruction(const std::string& op) {
  static const std::pair<const char*, const char*> kOps[] = {
      {"+", "OP_ADD"}, {"-", "OP_SUB"}, {"*", "OP_MUL"},  {"/", "OP_DIV"},  {"%", "OP_MOD"},  {"<<", "OP_SHL"},
      {">>", "OP_SHR"}, {"&", "OP_AND"}, {"|", "OP_OR"},  {"^", "OP_XOR"},  {"==", "OP_EQ"},  {"!=", "OP_NE"},
      {"<", "OP_LT"},  {">", "OP_GT"},  {"<=", "OP_LE"}, {">=", "OP_GE"},  {"&&", "OP_LAND"}, {"||", "OP_LOR"}};
  for (const auto& [text, name] : kOps)
    if (op == text) return name;
  return nullptr;
}

// A null result is normal: assignment() uses it to tell that the next punctuation is not a
// compound assignment.
const char* compound_instruction(const std::string& op) {
  static const std::pair<const char*, const char*> kOps[] = {
      {"+=", "OP_ADD_ASSIGN"}, {"-=", "OP_SUB_ASSIGN"}, {"*=", "OP_MUL_ASSIGN"}, {"/=", "OP_DIV_ASSIGN"},
      {"%=", "OP_MOD_ASSIGN"}, {"<<=", "OP_SHL_ASSIGN"}, {">>=", "OP_SHR_ASSIGN"}, {"&=", "OP_AND_ASSIGN"},
      {"|=", "OP_OR_ASSIGN"},  {"^=", "OP_XOR_ASSIGN"}};
  for (const auto& [text, name] : kOps)
    if (op == text) return name;
  return nullptr;
}

// Binary operators by precedence level, loosest first.
const std::vector<std::vector<std::string>> kLevels = {
    {"||"}, {"&&"}, {"|"}, {"^"}, {"&"}, {"==", "!="}, {"<", ">", "<=", ">="}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};

// Works in a single pass: each parsing method consumes tokens of the file on top of files_ and
// appends assembler lines to the Lines it is given. Constants, assigned names and the label
// counter belong to the whole compilation, so what an imported header defines is visible to the
// importing file afterwards. Nothing can refer to a constant declared further down.
class Compiler {
 public:
  Compiler(SourceReader& reader, CompileResult& out) : reader_(reader), out_(out) {}

  void compile_file(const std::string& text, const std::string& file, bool header_only) {
    File f;
    f.name = file;
    f.header_only = header_only;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      f.lines.push_back(l);
    }
    std::vector<std::pair<Token, std::string>> problems;
    f.tokens = tokenize(text, problems);
    // The file must be on the stack before the tokenizer's problems are reported, because
    // message() takes the file name and the quoted line from the top entry.
    files_.push_back(std::move(f));
    for (const auto& [at, what] : problems) error(at, what);
    while (!at_end()) top_item();
    // Makes the importing file current again, at the token after its import line.
    files_.pop_back();
  }

 private:
  struct File {
    std::string name;
    bool header_only = false;
    std::vector<std::string> lines;
    std::vector<Token> tokens;
    std::size_t pos = 0;
  };
  struct Loop {
    std::string top, end;
  };

  SourceReader& reader_;
  CompileResult& out_;
  // A stack with the file being read on top and its importers below. An import can reallocate the
  // vector, so do not hold a File reference from file() across import_file().
  std::vector<File> files_;
  std::set<std::string> imported_;
  std::map<std::string, Constant> constants_;
  std::set<std::string> assigned_, warned_read_;
  std::set<std::string> object_names_;
  std::vector<Loop> loops_;
  int labels_ = 0;
  bool in_object_ = false, in_handler_ = false;
  bool abandoned_ = false;

  File& file() { return files_.back(); }
  // Looking past the end yields the last token, so lookahead is harmless near the end of a file.
  // It needs a non-empty token list, and at_end() needs that last token to be kEnd.
  const Token& peek(int ahead = 0) {
    std::size_t i = file().pos + ahead;
    return i < file().tokens.size() ? file().tokens[i] : file().tokens.back();
  }
  bool at_end() { return peek().kind == Tok::kEnd; }
  Token next() {
    Token t = peek();
    // The end token is not consumed, so repeated calls keep returning it and loops that test
    // at_end() finish.
    if (t.kind != Tok::kEnd) ++file().pos;
    return t;
  }
  // Checking the kind as well as the text keeps a string literal such as "(" from being taken for
  // punctuation.
  bool is(const char* punct, int ahead = 0) { return peek(ahead).kind == Tok::kPunct && peek(ahead).text == punct; }
  bool is_word(const char* word, int ahead = 0) { return peek(ahead).kind == Tok::kIdent && peek(ahead).text == word; }
  bool accept(const char* punct) {
    if (!is(punct)) return false;
    next();
    return true;
  }
  // On a mismatch the offending token stays unread and nothing is skipped. The caller decides
  // whether to call recover(), which may need that very token to find the end of the statement.
  bool expect(const char* punct, const std::string& where) {
    if (accept(punct)) return true;
    error(peek(), std::string("expected '") + punct + "' " + where + describe(peek()));
    return false;
  }
  static std::string describe(const Token& t) {
    switch (t.kind) {
      case Tok::kEnd: return ", found the end of the file";
      case Tok::kIdent: return ", found '" + t.text + "'";
      case Tok::kInt: return ", found the number " + t.text;
      case Tok::kString: return ", found a string";
      default: return ", found '" + t.text + "'";
    }
  }

  void message(const Token& at, const char* kind, const std::string& what) {
    const File& f = file();
    std::string m = f.name + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + kind + ": " + what;
    // Token lines and columns count from 1. A position outside the stored lines still gives the
    // message, just without the quoted source and caret.
    if (at.line >= 1 && at.line <= static_cast<int>(f.lines.size())) {
      const std::string& src = f.lines[at.line - 1];
      m += "\n  " + src + "\n  ";
      // Tabs are copied and other characters become spaces, so the caret lines up whatever the tab
      // width. For a tab followed by foo and column 2, the last line is a tab and the caret.
      for (int i = 1; i < at.column && i - 1 < static_cast<int>(src.size()); ++i) m += src[i - 1] == '\t' ? '\t' : ' ';
      m += "^";
    }
    out_.messages.push_back(m);
  }
  // Reports the error and gives up the rest of the file, whose messages would only repeat it.
  void abandon(const Token& at, const std::string& what) {
    // The error has to come before the flag is set, since error() and warning() are silent once
    // abandoned_ is true. Moving to the last token makes at_end() true, so the enclosing loops
    // unwind.
    error(at, what);
    file().pos = file().tokens.size() - 1;
    abandoned_ = true;
  }
  void error(const Token& at, const std::string& what) {
    if (abandoned_) return;
    message(at, "error", what);
    ++out_.errors;
  }
  void warning(const Token& at, const std::string& what) {
    if (abandoned_) return;
    message(at, "warning", what);
    ++out_.warnings;
  }

  // After an error: skip to the end of the statement or block it happened in.
  void recover() {
    // A semicolon inside nested braces does not end the skip. An unmatched '}' is left unread so
    // that the enclosing block can close on it, whereas the ending semicolon is consumed.
    int depth = 0;
    while (!at_end()) {
      if (is("{")) ++depth;
      if (is("}")) {
        if (depth == 0) return;
        --depth;
      }
      Token t = next();
      if (depth == 0 && t.kind == Tok::kPunct && t.text == ";") return;
    }
  }

  // The counter is not reset between objects. In "L1:" the colon marks the definition, and jumps
  // name the label without it.
  std::string new_label() { return "L" + std::to_string(++labels_); }

  bool is_keyword(const std::string& word) {
    for (const char* k : kKeywords)
      if (word == k) return true;
    return false;
  }

  // ---- top level
  void top_item() {
    const Token& t = peek();
    if (is_word("import")) return import_file();
    if (is_word("const")) return const_declaration();
    if (!file().header_only && (is_word("screen") || is_word("object"))) return object_declaration();
    error(t, file().header_only ? "a header holds only 'const' and 'import' lines" + describe(t)
                                : "expected 'screen', 'object', 'const' or 'import'" + describe(t));
    // At least one token must be consumed here: recover() returns without moving when it stands on
    // '}', and the loop in compile_file would then report the same token endlessly.
    next();
    recover();
  }

  void import_file() {
    Token at = next();
    Token name = next();
    if (name.kind != Tok::kString) {
      error(name, "import needs a file name in quotes" + describe(name));
      recover();
      return;
    }
    accept(";");
    // Paths are relative to the importing file, not to the working directory: "b" imported from
    // "lib/a" is read as "lib/b". A leading slash keeps the path as written.
    std::string path = !name.text.empty() && name.text[0] == '/' ? name.text : folder_of(file().name) + name.text;
    if (imported_.count(path)) return;  // each header once, which also ends import cycles
    // Recorded before reading and compiling, because a header that imports itself through another
    // one must find its path here already. A failed read is therefore not tried again either.
    imported_.insert(path);
    std::string text;
    if (!reader_.read(path, text)) {
      error(name, "cannot read imported file '" + path + "'");
      return;
    }
    // The starting file counts too, so up to 32 imports can be nested below it and the next one is
    // refused.
    if (files_.size() > 32) {
      error(at, "imports nest too deeply");
      return;
    }
    compile_file(text, path, true);
  }

  void const_declaration() {
    next();
    Token name = next();
    if (name.kind != Tok::kIdent || is_keyword(name.text)) {
      error(name, "expected a constant's name" + describe(name));
      recover();
      return;
    }
    if (!expect("=", "after the constant's name")) return recover();
    // Runs through the normal expression parser, which folds numbers and replaces known constants.
    // After const A = 4, the line const B = A * 2 arrives here as the number 8. An unknown name
    // arrives as a variable and is refused below.
    Expr e = expression();
    expect(";", "after the constant");
    if (e.kind == Kind::kBad) return;
    Constant c;
    if (e.kind == Kind::kInt) {
      c.value = e.value;
    } else if (e.kind == Kind::kStr) {
      c.is_string = true;
      c.text = e.text;
    } else {
      error(e.at, "a constant must be a number or a string known when compiling");
      return;
    }
    if (constants_.count(name.text)) {
      error(name, "constant '" + name.text + "' is defined twice");
      return;
    }
    // There is no block scope: a constant declared inside a handler stays defined for the rest of
    // the compilation, also for later objects.
    constants_[name.text] = c;
  }

  void object_declaration() {
    Token kind = next();
    Token name = next();
    if (name.kind != Tok::kIdent) {
      error(name, "expected the " + kind.text + "'s name" + describe(name));
      recover();
      return;
    }
    if (name.text.size() > 31) error(name, "name '" + name.text + "' is longer than 31 characters");
    // Compared in lower case, so Door and door clash. Like the length error, this does not stop
    // parsing, and faults in the body are still reported in the same run.
    if (!object_names_.insert(lower(name.text)).second) error(name, "'" + name.text + "' is defined twice in this file");
    if (!expect("{", "to open the " + kind.text)) return recover();
    Lines code;
    in_object_ = true;
    int errors_before = out_.errors;
    block_items(code, true);
    in_object_ = false;
    expect("}", "to close the " + kind.text);
    // Only errors from the body are compared here, to avoid assembling incomplete code. Earlier
    // errors still count in the end, as compile_script() drops the objects when there are any.
    if (out_.errors != errors_before) return;

    CompiledObject object;
    object.name = name.text;
    object.screen = kind.text == "screen";
    std::string text = "; " + kind.text + " " + name.text + ", compiled from " + file().name + "\n";
    text += std::string(".class ") + (object.screen ? "screen" : "object") + "\n";
    // A line ending in a colon is a label, since string operands end in a quote. Calling back()
    // also requires that no empty line was appended to the code.
    for (const std::string& l : code) text += (l.back() == ':' ? "" : "    ") + l + "\n";
    // Handler blocks are closed by their own end at this point, so this one terminates the main
    // code, even if it already finished with a return.
    text += "    end\n";
    object.assembly = text;
    std::string why;
    if (!assemble_source(text, name.text + ".vasm", object.record, why)) {
      error(name, "the " + kind.text + " cannot be assembled: " + why);
      return;
    }
    out_.objects.push_back(std::move(object));
  }

  // Statements (and at an object's top, handlers) up to the closing brace. True when the last
  // one ends the flow (return, break, continue).
  bool block_items(Lines& code, bool object_level) {
    // Unreachable statements are still parsed and emitted, so their errors are found. The second
    // flag limits the warning to one for the block.
    bool ended = false, warned = false;
    while (!at_end() && !is("}")) {
      if (ended && !warned) {
        warning(peek(), "unreachable code");
        warned = true;
      }
      if (is_word("on")) {
        // Nested blocks pass object_level as false, so a handler inside an if or a loop is refused
        // even when the code is outside another handler.
        if (!object_level || in_handler_) {
          error(peek(), "handlers are declared at the top level of a screen or object");
          next();
          recover();
          continue;
        }
        handler(code);
        continue;
      }
      if (is_word("const")) {
        const_declaration();
        continue;
      }
      if (statement(code)) ended = true;
    }
    return ended;
  }

  void handler(Lines& code) {
    next();
    Token kind = next();
    std::string head;
    if (kind.kind != Tok::kIdent) {
      error(kind, "expected a handler kind" + describe(kind));
      return recover();
    }
    for (const HandlerKind& h : kPlainHandlers)
      if (kind.text == h.word) head = std::string("on ") + h.asm_word;
    if (head.empty()) {
      if (kind.text == "with") {
        // The bare word default selects the fallback handler. An object that is really called
        // default can still be named by quoting it, because a string token does not match
        // is_word().
        if (is_word("default")) {
          next();
          head = "on with_default";
        } else {
          std::string target;
          if (!name_operand(target, "the object a with handler is for")) return recover();
          head = "on with " + quote(target);
        }
      } else if (kind.text == "trap" || kind.text == "key") {
        std::string target;
        if (!name_operand(target, kind.text == "trap" ? "the trap's region name" : "the key's name")) return recover();
        head = "on " + kind.text + " " + quote(target);
      } else {
        error(kind, "unknown handler kind '" + kind.text +
                        "' (init, info, use, move, with, with default, trap, key, throw, useon, doubleuse, "
                        "doubleinfo, doublemove)");
        return recover();
      }
    }
    if (!is("{")) {
      error(peek(), "expected '{' to open the handler" + describe(peek()));
      return recover();
    }
    next();
    code.push_back(head);
    in_handler_ = true;
    std::vector<Loop> outer;
    // The body starts without enclosing loops, so break and continue cannot produce a jump out of
    // the handler block. The outer list is restored after the body.
    outer.swap(loops_);
    block_items(code, false);
    loops_.swap(outer);
    in_handler_ = false;
    expect("}", "to close the handler");
    // The assembler turns this into OP_END and closes the block opened by the head line, whose
    // length it works out itself. For on use { yield; } the output is on use, OP_YIELD, end.
    code.push_back("end");
  }

  // A name given as an identifier or a string (or a string constant).
  bool name_operand(std::string& out, const char* what) {
    Token t = next();
    if (t.kind == Tok::kString) {
      out = t.text;
      return true;
    }
    if (t.kind == Tok::kIdent) {
      // A constant takes precedence over the word itself: with const LAMP = "lamp", writing on
      // with LAMP means the object "lamp". An identifier that is not a constant stands for its own
      // spelling.
      auto c = constants_.find(t.text);
      if (c != constants_.end()) {
        if (!c->second.is_string) {
          error(t, std::string("constant '") + t.text + "' is a number, not " + what);
          return false;
        }
        out = c->second.text;
        return true;
      }
      out = t.text;
      return true;
    }
    error(t, std::string("expected ") + what + describe(t));
    return false;
  }

  // ---- statements; true when the statement ends the flow
  bool statement(Lines& code) {
    const Token t = peek();
    Nest nest(nesting_);
    if (nesting_ > kMaxNesting) {
      abandon(t, "statements nest too deeply");
      return false;
    }
    if (accept("{")) {
      bool ended = block_items(code, false);
      expect("}", "to close the block");
      return ended;
    }
    if (accept(";")) return false;
    if (t.kind == Tok::kIdent) {
      if (t.text == "if") return if_statement(code);
      if (t.text == "while") return while_statement(code);
      if (t.text == "return") {
        next();
        expect(";", "after return");
        // Inside a handler this ends the handler's code, and at the top level the main code. The
        // block goes on in the assembler text until its own end line.
        code.push_back("OP_END");
        return true;
      }
      if (t.text == "yield") {
        next();
        expect(";", "after yield");
        code.push_back("OP_YIELD");
        return false;
      }
      if (t.text == "break" || t.text == "continue") {
        next();
        expect(";", "after " + t.text);
        if (loops_.empty()) {
          error(t, "'" + t.text + "' outside a loop");
          return false;
        }
        // The innermost loop is the last entry. Both words become plain jumps, with continue going
        // back to the label in front of the condition so that it is evaluated again.
        code.push_back("jump " + (t.text == "break" ? loops_.back().end : loops_.back().top));
        return true;
      }
      if (t.text == "else") {
        error(t, "'else' without 'if'");
        next();
        recover();
        return false;
      }
      if (t.text == "screen" || t.text == "object" || t.text == "import") {
        error(t, "'" + t.text + "' cannot stand inside a screen or object");
        next();
        recover();
        return false;
      }
    }
    // Both tests matter. Once the file is abandoned, error() no longer raises the count, and a
    // kBad result is then the sign that the expression failed.
    int errors = out_.errors;
    Expr e = expression();
    if (out_.errors != errors || e.kind == Kind::kBad) {
      recover();
      return false;
    }
    if (!expect(";", "after the statement")) {
      recover();
      return false;
    }
    discard(e, code);
    return false;
  }

  void condition(Lines& code, const char* what, bool& always, bool& never) {
    always = never = false;
    expect("(", what);
    Expr c = expression();
    expect(")", "after the condition");
    if (c.kind == Kind::kInt) {
      always = c.value != 0;
      never = c.value == 0;
      return;
    }
    value(c, code);
  }

  bool if_statement(Lines& code) {
    next();
    bool always, never;
    Lines cond;
    condition(cond, "after 'if'", always, never);
    // Both labels are reserved even without an else. For if (x) a; else b; the lines are get "x",
    // jumpf L1, the code of a, jump L2, L1:, the code of b, L2:.
    std::string other = new_label(), done = new_label();
    code.insert(code.end(), cond.begin(), cond.end());
    if (!always) code.push_back("jumpf " + other);
    bool then_ends = statement(code);
    if (is_word("else")) {
      next();
      code.push_back("jump " + done);
      code.push_back(other + ":");
      bool else_ends = statement(code);
      code.push_back(done + ":");
      // The statement ends the flow if neither branch can run on past it. Without an else the flow
      // can skip the body, hence the false below.
      return then_ends && else_ends;
    }
    code.push_back(other + ":");
    return false;
  }

  bool while_statement(Lines& code) {
    next();
    // Braced initializers are evaluated left to right, so top takes the lower label number. With
    // while (i < 3) the output is L1:, get "i", push 3, OP_LT, jumpf L2, the body, jump L1, L2:.
    Loop loop{new_label(), new_label()};
    code.push_back(loop.top + ":");
    bool always, never;
    condition(code, "after 'while'", always, never);
    if (!always) code.push_back("jumpf " + loop.end);
    loops_.push_back(loop);
    statement(code);
    loops_.pop_back();
    code.push_back("jump " + loop.top);
    code.push_back(loop.end + ":");
    // Even while (true) reports that the flow continues, since a break may leave it.
    return false;
  }

  // ---- expressions
  void note_read(const Expr& e) {
    // Names are compared in lower case, and the "my." prefix keeps clone variables apart from
    // globals of the same name. The check follows source order, not execution order, and warns
    // once for a name.
    std::string key = e.kind == Kind::kMy ? "my." + lower(e.text) : lower(e.text);
    if (!assigned_.count(key) && warned_read_.insert(key).second)
      warning(e.at, "variable '" + (e.kind == Kind::kMy ? "my." + e.text : e.text) +
                        "' is read before any assignment in this file");
  }
  void note_write(const Expr& e) { assigned_.insert(e.kind == Kind::kMy ? "my." + lower(e.text) : lower(e.text)); }

  // Appends code that pushes the expression's value; false (with an error) when it has none.
  bool value(const Expr& e, Lines& code) {
    switch (e.kind) {
      case Kind::kInt: code.push_back("push " + std::to_string(e.value)); return true;
      case Kind::kStr: code.push_back("push " + quote(e.text)); return true;
      case Kind::kVar:
        note_read(e);
        code.push_back("get " + quote(e.text));
        return true;
      case Kind::kMy:
        note_read(e);
        // The running object's name goes on the stack before the variable's name. The clone branch
        // of assignment() builds the same order, with the new value on top.
        code.push_back("OP_OWN_NAME");
        code.push_back("push " + quote(e.text));
        code.push_back("OP_GET_CLONE_VAR");
        return true;
      case Kind::kValue: code.insert(code.end(), e.code.begin(), e.code.end()); return true;
      case Kind::kNoValue: error(e.at, "'" + e.text + "' gives no value"); return false;
      case Kind::kBad: return false;
    }
    return false;
  }

  // Appends the expression as a statement: its effect, nothing left on the stack.
  void discard(const Expr& e, Lines& code) {
    // The statement form comes first because it avoids leaving a result that must be popped.
    // Without one, a value is computed and dropped, so x++; becomes push "x", OP_POSTINC, OP_POP.
    if (!e.statement.empty()) {
      code.insert(code.end(), e.statement.begin(), e.statement.end());
    } else if (e.kind == Kind::kNoValue) {
      code.insert(code.end(), e.code.begin(), e.code.end());
    } else if (e.kind == Kind::kValue) {
      code.insert(code.end(), e.code.begin(), e.code.end());
      code.push_back("OP_POP");
    } else if (e.kind != Kind::kBad) {
      // A lone constant or variable emits no code at all, so the variable is not read and does not
      // count as read.
      warning(e.at, "expression has no effect");
    }
  }

  Expr bad(const Token& at) {
    Expr e;
    e.kind = Kind::kBad;
    e.at = at;
    return e;
  }

  // Nesting is bounded so that hostile sources cannot exhaust the stack.
  static constexpr int kMaxNesting = 200;
  int nesting_ = 0;
  // The destructor lowers the counter on early returns too. Statements, expressions and unary
  // operators share the one counter, so their depths add up.
  struct Nest {
    int& depth;
    explicit Nest(int& d) : depth(d) { ++depth; }
    ~Nest() { --depth; }
  };

  Expr expression() {
    Nest nest(nesting_);
    if (nesting_ > kMaxNesting) {
      abandon(peek(), "expression nests too deeply");
      return bad(peek());
    }
    return assignment();
  }

  Expr assignment() {
    // The target is parsed as an ordinary expression and checked afterwards. That works because a
    // variable yields only its name at this stage, with no code for reading it.
    Expr left = binary(0);
    const Token op = peek();
    if (op.kind != Tok::kPunct) return left;
    const char* compound = compound_instruction(op.text);
    if (op.text != "=" && !compound) return left;
    next();
    // Recursing on the right makes assignment right-associative. As a statement, a = b = 2 becomes
    // push 2, push "b", OP_ASSIGN, set "a"; the inner assignment leaves its value for the outer
    // one.
    Expr right = assignment();
    if (left.kind == Kind::kBad || right.kind == Kind::kBad) return bad(op);
    if (left.kind != Kind::kVar && left.kind != Kind::kMy) {
      error(op, "the left side of '" + op.text + "' is not a variable");
      return bad(op);
    }
    Expr out;
    out.kind = Kind::kValue;
    out.at = op;
    Lines r;
    // Must run before note_write(), so that x = x + 1 as the first mention of x still warns about
    // the read.
    if (!value(right, r)) return bad(op);
    if (left.kind == Kind::kVar) {
      if (compound) note_read(left);
      note_write(left);
      out.code = r;
      out.code.push_back("push " + quote(left.text));
      out.code.push_back(compound ? compound : "OP_ASSIGN");
      out.statement = r;
      if (compound) {
        out.statement.push_back("push " + quote(left.text));
        out.statement.push_back(compound);
        out.statement.push_back("OP_POP");
      } else {
        out.statement.push_back("set " + quote(left.text));
      }
      return out;
    }
    // A clone variable of the running object: set_clone_var pushes the value it stored.
    Lines v;
    if (compound) {
      // Dropping the '=' gives the binary operator: "<<=" becomes "<<". So my.n += 2 reads the
      // variable, adds and stores, as OP_OWN_NAME, push "n", then the read, push 2, OP_ADD and
      // OP_SET_CLONE_VAR.
      std::string bin = op.text.substr(0, op.text.size() - 1);
      note_read(left);
      value(left, v);
      v.insert(v.end(), r.begin(), r.end());
      v.push_back(binary_instruction(bin));
    } else {
      v = r;
    }
    note_write(left);
    out.code = {"OP_OWN_NAME", "push " + quote(left.text)};
    out.code.insert(out.code.end(), v.begin(), v.end());
    out.code.push_back("OP_SET_CLONE_VAR");
    out.statement = out.code;
    out.statement.push_back("OP_POP");
    return out;
  }

  // Handles one precedence level: operands come from the next tighter level, and the loop combines
  // them from left to right. Past the last level the operand is a unary expression. So 10 - 4 - 3
  // is (10 - 4) - 3, which folds to 3.
  Expr binary(std::size_t level) {
    if (level >= kLevels.size()) return unary();
    Expr left = binary(level + 1);
    for (;;) {
      const Token op = peek();
      bool match = false;
      if (op.kind == Tok::kPunct)
        for (const std::string& o : kLevels[level]) match = match || o == op.text;
      if (!match) return left;
      next();
      Expr right = binary(level + 1);
      if (left.kind == Kind::kBad || right.kind == Kind::kBad) {
        left = bad(op);
        // Parsing continues after a bad operand so that the rest of the expression is consumed,
        // while the bad left side keeps further operators from emitting code.
        continue;
      }
      std::int32_t folded;
      if (left.kind == Kind::kInt && right.kind == Kind::kInt && fold_binary(op.text, left.value, right.value, folded)) {
        left.value = folded;
        continue;
      }
      Expr out;
      out.kind = Kind::kValue;
      out.at = op;
      // Both operands are emitted before the operator, also for && and ||, so there is no short
      // circuit: a call on the right side runs whatever the left side gives. In 2 * 3 + x the
      // product is already folded, leaving push 6, get "x", OP_ADD.
      if (!value(left, out.code) || !value(right, out.code)) {
        left = bad(op);
        continue;
      }
      out.code.push_back(binary_instruction(op.text));
      left = out;
    }
  }

  Expr unary() {
    const Token op = peek();
    Nest nest(nesting_);
    if (nesting_ > kMaxNesting) {
      abandon(op, "expression nests too deeply");
      return bad(op);
    }
    if (op.kind == Tok::kPunct && (op.text == "-" || op.text == "!" || op.text == "~" || op.text == "+")) {
      next();
      Expr inner = unary();
      if (inner.kind == Kind::kBad) return inner;
      if (op.text == "+") return inner;
      if (inner.kind == Kind::kInt) {
        auto u = static_cast<std::uint32_t>(inner.value);
        // Negation is done on the unsigned value because -INT32_MIN would overflow as a signed
        // one; here it wraps to itself. Folding also turns -5 into a plain number, which callers
        // that need a constant can accept.
        inner.value = op.text == "-" ? static_cast<std::int32_t>(0u - u) : op.text == "!" ? inner.value == 0 : ~inner.value;
        inner.at = op;
        return inner;
      }
      Expr out;
      out.kind = Kind::kValue;
      out.at = op;
      if (!value(inner, out.code)) return bad(op);
      out.code.push_back(op.text == "-" ? "OP_NEG" : op.text == "!" ? "OP_LNOT" : "OP_BITNOT");
      return out;
    }
    if (op.kind == Tok::kPunct && (op.text == "++" || op.text == "--")) {
      next();
      Expr target = unary();
      return step(target, op, op.text == "++" ? "OP_PREINC" : "OP_PREDEC");
    }
    Expr e = primary();
    // Postfix operators bind tighter than prefix ones, so -x++ negates the old value. A second ++
    // is refused by step(), since the first one has turned the variable into a value.
    while (peek().kind == Tok::kPunct && (peek().text == "++" || peek().text == "--")) {
      Token post = next();
      e = step(e, post, post.text == "++" ? "OP_POSTINC" : "OP_POSTDEC");
    }
    return e;
  }

  Expr step(const Expr& target, const Token& op, const char* instruction) {
    if (target.kind == Kind::kBad) return target;
    if (target.kind != Kind::kVar) {
      error(op, "'" + op.text + "' needs a global variable");
      return bad(op);
    }
    note_read(target);
    note_write(target);
    Expr out;
    out.kind = Kind::kValue;
    out.at = op;
    // The instruction is given the variable's name, not its value, and pushes the result itself.
    // This is why a constant, a clone variable or a computed value cannot be the target.
    out.code = {"push " + quote(target.text), instruction};
    return out;
  }

  Expr primary() {
    // A statement's end is left for the statement, so that recovery starts after it.
    if (is(";") || is("}") || is(")")) {
      error(peek(), "expected a value" + describe(peek()));
      return bad(peek());
    }
    const Token t = next();
    Expr e;
    e.at = t;
    switch (t.kind) {
      case Tok::kInt: e.kind = Kind::kInt; e.value = t.value; return e;
      case Tok::kString: e.kind = Kind::kStr; e.text = t.text; return e;
      case Tok::kPunct:
        if (t.text == "(") {
          Expr inner = expression();
          if (!expect(")", "to close the parenthesis")) return bad(t);
          // The inner expression is passed on unchanged, so parentheses alone neither force a read
          // nor prevent folding: (2 + 3) * 4 is the constant 20.
          return inner;
        }
        error(t, "expected a value" + describe(t));
        return bad(t);
      case Tok::kIdent: break;
      default: error(t, t.kind == Tok::kEnd ? "unexpected end of the file" : "unexpected character '" + t.text + "'"); return bad(t);
    }
    if (t.text == "true" || t.text == "false") {
      e.kind = Kind::kInt;
      e.value = t.text == "true";
      return e;
    }
    if (t.text == "my") {
      if (!expect(".", "after 'my'")) return bad(t);
      Token name = next();
      if (name.kind != Tok::kIdent) {
        error(name, "expected a clone variable's name" + describe(name));
        return bad(t);
      }
      e.kind = Kind::kMy;
      e.text = name.text;
      return e;
    }
    // Tested before keywords and constants, so a name followed by '(' is looked up as an
    // instruction even when a constant has the same name.
    if (is("(")) return call(t);
    if (is_keyword(t.text)) {
      error(t, "'" + t.text + "' cannot stand here");
      return bad(t);
    }
    // A constant hides a variable of the same name. Assigning to it fails in assignment(), because
    // the left side arrives there as a number or a string.
    auto c = constants_.find(t.text);
    if (c != constants_.end()) {
      e.kind = c->second.is_string ? Kind::kStr : Kind::kInt;
      e.value = c->second.value;
      e.text = c->second.text;
      return e;
    }
    if (t.text.size() > 31) {
      error(t, "variable name '" + t.text + "' is longer than 31 characters");
      return bad(t);
    }
    e.kind = Kind::kVar;
    e.text = t.text;
    return e;
  }

  Expr call(const Token& name) {
    next();  // (
    int code = opcode_by_name(("OP_" + upper(name.text)).c_str());
    if (code < 0 || is_core_instruction(code)) {
      error(name, code < 0 ? "unknown instruction '" + name.text + "'"
                           : "'" + name.text + "' is written with the language's own operators and statements");
      // Moves past the matching parenthesis, so the caller resumes after the call and the unread
      // arguments cause no further messages.
      skip_arguments();
      return bad(name);
    }
    const OpInfo& info = op_info(code);
    std::vector<Expr> positional;
    Lines setters;
    bool ok = true;
    if (!is(")")) {
      for (;;) {
        if (peek().kind == Tok::kIdent && is(":", 1)) {
          // The call stands before && ok on purpose: in the other order, an earlier fault would
          // leave the named argument unparsed and the parser stuck in front of it.
          ok = named_argument(setters) && ok;
        } else {
          if (!setters.empty()) {
            error(peek(), "positional arguments come before named ones");
            ok = false;
          }
          // Bad arguments are kept in the list as well, so that the count checked below matches
          // what was written.
          positional.push_back(expression());
          if (positional.back().kind == Kind::kBad) ok = false;
        }
        if (accept(",")) continue;
        break;
      }
    }
    if (!expect(")", "to close the call")) {
      skip_arguments();
      return bad(name);
    }
    std::string lname = lower(name.text);
    // Trailing arguments that may be omitted are trimmed from the minimum. With three arguments of
    // which the last is kOpt, two are required, and the missing one is filled with push -1 when
    // the code is written.
    int required = info.argc;
    while (required > 0 && (info.args[required - 1] == Arg::kOpt || info.args[required - 1] == Arg::kOwn)) --required;
    int given = static_cast<int>(positional.size());
    // A leading "own" argument may be left out too: move_object(10, 20) moves the running object.
    if (given == info.argc - 1 && info.argc > 1 && info.args[0] == Arg::kOwn && required == info.argc) {
      Expr own;
      own.kind = Kind::kInt;
      // The same -1 is pushed for omitted trailing arguments. For move_object(10, 20) the pushed
      // values become -1, 10, 20.
      own.value = -1;
      positional.insert(positional.begin(), own);
      ++given;
    }
    if (given < required || given > info.argc) {
      error(name, "'" + lname + "' takes " +
                      (required == info.argc ? std::to_string(info.argc)
                                             : std::to_string(required) + " to " + std::to_string(info.argc)) +
                      " argument" + (info.argc == 1 ? "" : "s") + ", " + std::to_string(given) + " given");
      return bad(name);
    }
    if (!ok) return bad(name);
    Expr out;
    out.at = name;
    out.text = lname;
    // Parameter setters run before the instruction's own arguments are pushed: a call with depth:
    // 5 starts with push 5, OP_SET_DEPTH.
    out.code = setters;
    for (int i = 0; i < info.argc; ++i) {
      if (i >= given) {
        out.code.push_back("push -1");
        continue;
      }
      const Expr& a = positional[i];
      if (info.args[i] == Arg::kVar) {
        if (a.kind == Kind::kVar) {
          // The instruction receives the variable's name. It counts as written from here on, so a
          // later read gives no warning about a missing assignment.
          note_write(a);
          out.code.push_back("push " + quote(a.text));
        } else if (a.kind == Kind::kStr) {
          out.code.push_back("push " + quote(a.text));
        } else {
          error(a.at, "argument " + std::to_string(i + 1) + " of '" + lname + "' names a variable");
          return bad(name);
        }
        continue;
      }
      if (!value(a, out.code)) return bad(name);
    }
    out.code.push_back(info.name);
    // An instruction whose value arrives on release has to count as giving one; otherwise
    // discard() would omit the OP_POP and the value would stay on the stack.
    bool gives_value = info.result;
    for (const char* n : kValueOnRelease) gives_value = gives_value || strcasecmp(n, info.name) == 0;
    out.kind = gives_value ? Kind::kValue : Kind::kNoValue;
    return out;
  }

  bool named_argument(Lines& setters) {
    Token name = next();
    next();  // :
    const NamedParam* param = nullptr;
    for (const NamedParam& p : kNamedParams)
      if (name.text == p.name) param = &p;
    std::vector<Expr> values;
    // An opening parenthesis starts the value list, not an ordinary expression. So depth: (a + b)
    // is accepted, but depth: (a + b) * 2 stops after the parenthesis and fails in call().
    if (is("(")) {
      next();
      for (;;) {
        values.push_back(expression());
        if (!accept(",")) break;
      }
      if (!expect(")", "to close the values")) return false;
    } else {
      values.push_back(expression());
    }
    for (const Expr& v : values)
      if (v.kind == Kind::kBad) return false;
    // Reported after the values have been parsed, so an unknown name does not leave its values
    // behind for the caller to trip over.
    if (!param) {
      std::string known;
      for (const NamedParam& p : kNamedParams) known += (known.empty() ? "" : ", ") + std::string(p.name);
      error(name, "unknown named argument '" + name.text + "' (" + known + ")");
      return false;
    }
    if (param->arity == 0) {
      if (values.size() != 1 || values[0].kind != Kind::kInt) {
        error(name, "'" + name.text + "' is a flag: give true or false");
        return false;
      }
      // The flag instructions take no operand, so true emits the instruction and false emits
      // nothing. The value has to be a constant since the choice is made while compiling.
      if (values[0].value) setters.push_back(param->op);
      return true;
    }
    if (param->arity == -1) {
      if (values.size() != 1 || (values[0].kind != Kind::kVar && values[0].kind != Kind::kStr)) {
        error(name, "'" + name.text + "' names a variable");
        return false;
      }
      note_write(values[0]);
      setters.push_back("push " + quote(values[0].text));
      setters.push_back(param->op);
      return true;
    }
    std::size_t arity = static_cast<std::size_t>(param->arity);
    // A single value gets a zero as its second one: volume: 80 becomes push 80, push 0,
    // OP_SET_VOLUME. This must come before the count check, which would refuse it.
    if (std::string(param->name) == "volume" && values.size() == 1) {
      Expr pan;
      pan.kind = Kind::kInt;
      values.push_back(pan);  // no pan given: centre
    }
    if (values.size() != arity) {
      error(name, "'" + name.text + "' takes " + std::to_string(arity) + " values in parentheses");
      return false;
    }
    for (const Expr& v : values)
      if (!value(v, setters)) return false;
    setters.push_back(param->op);
    return true;
  }

  void skip_arguments() {
    int depth = 1;
    while (!at_end() && depth > 0) {
      if (is("(")) ++depth;
      if (is(")")) --depth;
      // A semicolon or closing brace ends the skip early and stays unread, so a missing ')' does
      // not swallow the following statements.
      if (is(";") || is("}")) return;
      next();
    }
  }
};

}  // namespace
}  // namespace lang

std::string list_instructions() {
  std::string out;
  for (int code = 0; code < kOpcodeCount; ++code) {
    const OpInfo& info = op_info(code);
    // Opcode numbers without a name are skipped first, as the name is used just below. The other
    // test hides what call() would refuse.
    if (!info.name || lang::is_core_instruction(code)) continue;
    // Adding 3 drops the "OP_" prefix, giving the spelling used in scripts.
    std::string line = lang::lower(info.name + 3) + "(";
    for (int i = 0; i < info.argc; ++i) {
      // Indexed by the numeric value of Arg, so the order has to match that enumeration, and a new
      // argument kind needs an entry here.
      static const char* const kKinds[] = {"int", "str", "opt", "var", "own"};
      line += (i ? ", " : "") + std::string(kKinds[static_cast<int>(info.args[i])]);
    }
    line += ")";
    bool value = info.result;
    for (const char* n : lang::kValueOnRelease) value = value || strcasecmp(n, info.name) == 0;
    if (value) line += " -> value";
    out += line + "\n";
  }
  return out;
}

void compile_script(const std::string& text, const std::string& file_name, SourceReader& reader, CompileResult& out) {
  CompileResult result;
  lang::Compiler compiler(reader, result);
  compiler.compile_file(text, file_name, false);
  // One error anywhere, imported headers included, discards every object, while the messages and
  // counts are kept. Warnings alone do not.
  if (result.errors) result.objects.clear();
  // Replaces whatever out held before, so results from several calls do not accumulate.
  out = std::move(result);
}

void compile_script_file(const std::string& path, SourceReader& reader, CompileResult& out) {
  std::string text;
  // Uses the same reader as the imports, which are then resolved relative to this path. A failed
  // read counts as one error and its message has no line or column.
  if (!reader.read(path, text)) {
    out = CompileResult{};
    out.messages.push_back(path + ": error: cannot read the file");
    out.errors = 1;
    return;
  }
  compile_script(text, path, reader, out);
}

}  // namespace vexa::script
