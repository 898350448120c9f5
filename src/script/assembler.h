// The VEXA script assembler and disassembler: a readable text form of object records.
// `vexa-asm SRC.vasm -o OUT` and `vexa-adb build` (manifest entries ending in .vasm) use it.
//
// Language reference
// ------------------
// One statement per line. Comments run from ';', '#' or '//' to the end of the line.
//
//   .class object | screen   record class (default object)
//   .with_slots N            size of the with-handler table (default: the number of `on with`)
//   .reserved N              the record's reserved header word (default 0)
//   .first_block HEX..       bytes of the uninterpreted first block, e.g. `.first_block 01 ff`
//   .has_code N              the has_code byte (default 1)
//   .string "text"           adds a string to the table now; literals used later reuse it
//   .byte N, N ..            raw bytes in the code
//   .code HEX..              the whole code block verbatim (header included); excludes instructions
//
//   name:                    a label: the offset of the next instruction
//   OP_PUSH8 5               any instruction by its OP_ name (case-insensitive; "OP_" may be
//   add                      left out) followed by its immediate operand, if it has one
//
// Operands: numbers (12, -3, 0x1f), labels (jumps: OP_JUMP, OP_JUMP_IF_FALSE, OP_JUMP4 and the
// handler declarations), and string literals ("door", with \" \\ \n \t \xHH escapes) wherever
// a string number is wanted: a literal is put into the object's string table once and its
// number used (OP_PUSH_STR8 "door", OP_GET_VAR8 "score").
//
// Shorthands:
//   push 5 / push "door"     the shortest OP_PUSH8/16/32 or OP_PUSH_STR8/16
//   get "score"              OP_GET_VAR8 or OP_GET_VAR16 of the variable
//   set "score"              pops a value into the variable (push "score", OP_STORE)
//   jump L / jumpf L         OP_JUMP / OP_JUMP_IF_FALSE
//   end                      OP_END; inside a handler block it also closes the block
//
// Handler blocks emit the declaration with the length of their body:
//   on use                   init info use with_default move throw useon doubleuse doubleinfo
//     push "hello"           doublemove; `on with "lamp"`, `on trap "region"` and `on key "F1"`
//     ...                    push their name first (without it, the name must already be pushed)
//   end                      closes with OP_END; `.endblock` closes without adding anything
//
// The main code follows the 22-byte header, which the assembler writes itself (entry jump,
// class, with-slot count, string table position and count); the string table follows the code.
// Errors read "FILE:LINE: what is wrong".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa::script {

// Assembles source text into a stored object record. False with `error` set on a fault.
bool assemble_source(const std::string& text, const std::string& file_name, std::vector<std::uint8_t>& record,
                     std::string& error);

// Prints a stored object record in the language above; assembling the text gives the same bytes.
std::string disassemble_record(const std::vector<std::uint8_t>& record);

}  // namespace vexa::script
