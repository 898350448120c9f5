// Tokens of the script language and the lexer that cuts a source text into them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa::script::lang {

enum class Tok {
  kEnd,
  kIdent,
  kInt,
  kString,
  kPunct,  // operators and punctuation; the text says which
  kBad,    // a character the language does not know; the text holds it
};

struct Token {
  Tok kind = Tok::kEnd;
  std::string text;        // identifier, punctuation, or the decoded string
  std::int32_t value = 0;  // integers
  int line = 1, column = 1;
};

// Splits `text` into tokens, ending with one kEnd. Problems (an unclosed string or comment, a
// number too large) are appended to `problems` as "LINE:COL:what".
std::vector<Token> tokenize(const std::string& text, std::vector<std::pair<Token, std::string>>& problems);

}  // namespace vexa::script::lang
