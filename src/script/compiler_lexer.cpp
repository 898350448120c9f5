// The script language's lexer: identifiers, decimal and hexadecimal integers, string literals
// with C escapes, operators, and // and /* */ comments.
#include "script/compiler_lexer.h"

#include <cctype>
#include <cstring>

namespace vexa::script::lang {
namespace {

// Longest first, so that "<<=" is not read as "<" "<=".
const char* const kPunct[] = {"<<=", ">>=", "&&", "||", "==", "!=", "<=", ">=", "<<", ">>", "++", "--", "+=", "-=",
                              "*=",  "/=",  "%=", "&=", "|=", "^=", "{",  "}",  "(",  ")",  ",",  ";",  ":",  ".",
                              "=",   "+",   "-",  "*",  "/",  "%",  "&",  "|",  "^",  "!",  "~",  "<",  ">"};

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::vector<Token> tokenize(const std::string& text, std::vector<std::pair<Token, std::string>>& problems) {
  std::vector<Token> out;
  std::size_t i = 0;
  int line = 1, column = 1;
  auto advance = [&](std::size_t n) {
    for (std::size_t k = 0; k < n && i < text.size(); ++k, ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
  };
  auto problem = [&](const Token& at, const std::string& what) { problems.emplace_back(at, what); };

  while (i < text.size()) {
    char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      advance(1);
      continue;
    }
    Token t;
    t.line = line;
    t.column = column;
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') advance(1);
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      advance(2);
      while (i < text.size() && !(text[i] == '*' && i + 1 < text.size() && text[i + 1] == '/')) advance(1);
      if (i >= text.size()) {
        problem(t, "comment is not closed");
        break;
      }
      advance(2);
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t j = i;
      while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
      t.kind = Tok::kIdent;
      t.text = text.substr(i, j - i);
      advance(j - i);
      out.push_back(t);
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) {
      std::size_t j = i;
      std::uint64_t v = 0;
      bool hex = c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X');
      bool too_large = false, bad = false;
      if (hex) {
        j += 2;
        if (j >= text.size() || hex_digit(text[j]) < 0) bad = true;
        while (j < text.size() && hex_digit(text[j]) >= 0) {
          v = v * 16 + hex_digit(text[j++]);
          if (v > 0xffffffffull) too_large = true;
        }
      } else {
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
          v = v * 10 + (text[j++] - '0');
          if (v > 0x80000000ull) too_large = true;  // 2147483648 is allowed after a minus sign
        }
      }
      if (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) bad = true;
      while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
      t.kind = Tok::kInt;
      t.text = text.substr(i, j - i);
      t.value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
      if (bad) problem(t, "malformed number '" + t.text + "'");
      else if (too_large) problem(t, "number '" + t.text + "' does not fit in 32 bits");
      advance(j - i);
      out.push_back(t);
      continue;
    }
    if (c == '"') {
      std::size_t j = i + 1;
      std::string s;
      bool closed = false;
      while (j < text.size() && text[j] != '\n') {
        char d = text[j];
        if (d == '"') {
          closed = true;
          ++j;
          break;
        }
        if (d == '\\' && j + 1 < text.size()) {
          char e = text[j + 1];
          j += 2;
          switch (e) {
            case 'n': s += '\n'; break;
            case 't': s += '\t'; break;
            case '\\': s += '\\'; break;
            case '"': s += '"'; break;
            case 'x': {
              int h1 = j < text.size() ? hex_digit(text[j]) : -1;
              int h2 = j + 1 < text.size() ? hex_digit(text[j + 1]) : -1;
              if (h1 < 0 || h2 < 0 || (h1 == 0 && h2 == 0)) {
                Token at = t;
                problem(at, "\\x needs two hexadecimal digits that are not 00");
              } else {
                s += static_cast<char>(h1 * 16 + h2);
                j += 2;
              }
              break;
            }
            default: {
              problem(t, std::string("unknown escape \\") + e);
              break;
            }
          }
          continue;
        }
        s += d;
        ++j;
      }
      if (!closed) problem(t, "string is not closed on its line");
      t.kind = Tok::kString;
      t.text = s;
      advance(j - i);
      out.push_back(t);
      continue;
    }
    bool matched = false;
    for (const char* p : kPunct) {
      std::size_t n = std::strlen(p);
      if (text.compare(i, n, p) == 0) {
        t.kind = Tok::kPunct;
        t.text = p;
        advance(n);
        out.push_back(t);
        matched = true;
        break;
      }
    }
    if (matched) continue;
    t.kind = Tok::kBad;
    t.text = std::string(1, c);
    advance(1);
    out.push_back(t);
  }
  Token end;
  end.line = line;
  end.column = column;
  out.push_back(end);
  return out;
}

}  // namespace vexa::script::lang
