// Object records: parsing the stored record into a ScriptObject, identifiers, clone names and
// bounds-checked access to an object's string table.
#include "script/object.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/log.h"
#include "script/bytes.h"

namespace vexa::script {

// Turns a stored record into the code fields of a ScriptObject and answers questions about names
// and strings. read_object_record checks the lengths, copies the code block and derives from its
// header the string table position and the with-handler slots; object_string later works from
// those values and checks each access against code_length. free_object_code releases these buffers
// and the onkey list. Both free whatever the pointers hold, so these must be null or heap-owned
// beforehand. The clone helpers only read the name.
void free_object_code(ScriptObject& object) {
  std::free(object.code);
  object.code = nullptr;
  object.code_serial = 0;
  std::free(object.with_handlers);
  object.with_handlers = nullptr;
  object.with_slot_count = 0;
  while (object.onkey_handlers) {
    KeyHandler* next = object.onkey_handlers->next;
    std::free(object.onkey_handlers);
    object.onkey_handlers = next;
  }
  object.strings = -1;
  object.string_count = 0;
  object.code_length = 0;
}

bool copy_ident(char* destination, const char* source) {
  if (!source) return false;
  std::size_t length = std::strlen(source);
  // The limit includes the NUL: 31 characters fill the 32-byte field exactly, 32 are refused.
  if (length >= static_cast<std::size_t>(kNameSize)) {
    core::log_printf(1, "Too long ident: %s\n", source);
    return false;
  }
  std::memcpy(destination, source, length + 1);
  return true;
}

// Steps back over the trailing digits, then requires a point just before them. For "door.12" i
// stops at 5 and the result is 4; "door." has no digits and gives -1.
int clone_suffix(const char* name) {
  if (!name) return -1;
  int length = static_cast<int>(std::strlen(name));
  int i = length;
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) --i;
  if (i == length) return -1;          // no trailing digits
  int dot = i - 1;
  if (dot <= 0 || name[dot] != '.') return -1;  // no point, or the point is the first character
  return dot;
}

// Without a point, reading starts at the second character, so "a12" gives 12 and "7" gives 0. A
// sign is accepted here, unlike in clone_suffix: "box.-4" gives -4.
std::int32_t clone_number_of(const char* name) {
  if (!name || !name[0]) return 0;
  const char* dot = std::strrchr(name, '.');
  const char* p = dot ? dot + 1 : name + 1;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = (*p++ == '-');
  long long value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    value = value * 10 + (*p++ - '0');
    // Clamping after each digit keeps the next multiplication within long long and the result,
    // negated or not, within 32 bits.
    if (value > 0x7fffffffLL) value = 0x7fffffffLL;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

// The name must already be final, because the number is read from it here.
void mark_clone(ScriptObject& object) {
  object.flags |= kFlagClone;
  object.clone_number = clone_number_of(object.name);
}

int record_class(const std::uint8_t* record, std::size_t size) {
  if (!record || size < static_cast<std::size_t>(kRecordHeaderSize)) return -1;
  std::size_t l1 = read_u16(record + 2);
  // The class byte follows the five-byte entry jump that opens the code block. With a first block
  // of 10 bytes it sits at 7 + 10 + 5 = 22, so the record needs at least 23 bytes.
  std::size_t at = kRecordHeaderSize + l1 + 5;
  if (at >= size) return -1;
  return record[at];
}

bool read_object_record(const std::uint8_t* record, std::size_t size, const char* name, ScriptObject& object) {
  if (!record || size < static_cast<std::size_t>(kRecordHeaderSize)) {
    core::log_printf(1, "Database error: Difference in object %s between length (%d) and header (%d).\n", name,
                     static_cast<int>(size), kRecordHeaderSize);
    return false;
  }
  object.reserved = read_i16(record);
  object.first_block_length = read_u16(record + 2);
  object.code_length = read_i16(record + 4);
  object.has_code = record[6];
  // The size must match exactly: a first block of 10 and code of 40 need a record of 57 bytes.
  long expected = static_cast<long>(object.first_block_length) + object.code_length + kRecordHeaderSize;
  if (object.code_length < 0 || static_cast<long>(size) != expected) {
    core::log_printf(1, "Database error: Difference in object %s between length (%d) and header (%d).\n", name,
                     static_cast<int>(size), static_cast<int>(expected));
    return false;
  }
  std::free(object.code);
  object.code = nullptr;
  object.code_serial = 0;
  if (object.code_length > 0) {
    object.code = static_cast<std::uint8_t*>(std::malloc(object.code_length));
    if (!object.code) core::fatal_error("Out of memory reading object from DB.\n");
    std::memcpy(object.code, record + kRecordHeaderSize + object.first_block_length, object.code_length);
  }
  std::free(object.with_handlers);
  object.with_handlers = nullptr;
  if (object.code && object.has_code == 1 && object.code_length >= kCodeHeaderSize) {
    // The stored offset counts from the end of the code header: 100 gives 122. It is not compared
    // with code_length here; object_string does that on each access.
    object.strings = kCodeHeaderSize + read_u16(object.code + 11);
    object.string_count = read_i16(object.code + 13);
    if (object.string_count < 0) object.string_count = 0;
    object.with_slot_count = read_i16(object.code + 9);
    if (object.with_slot_count < 0) object.with_slot_count = 0;
    if (object.with_slot_count > 0) {
      // Zeroed entries mark the slots as free.
      object.with_handlers = static_cast<WithHandler*>(std::calloc(object.with_slot_count, sizeof(WithHandler)));
      if (!object.with_handlers) core::fatal_error("Out of memory reading object from DB.\n");
    }
  } else {
    object.strings = -1;
    object.string_count = 0;
    object.with_slot_count = 0;
  }
  return true;
}

const char* object_string(const ScriptObject& object, std::int32_t index, bool* corrupt) {
  if (corrupt) *corrupt = false;
  if (!object.code || object.strings < 0 || index < 0 || index >= object.string_count) return nullptr;
  long entry = object.strings + static_cast<long>(index) * kStringEntrySize;
  // Text offsets count from the table start: with the table at 122, entry 2 lies at 130, and a
  // value of 40 there means text at 162. An entry that does not fit gets code_length, so the next
  // test rejects it too.
  long at = entry + 2 <= object.code_length ? object.strings + read_u16(object.code + entry) : object.code_length;
  if (at >= object.code_length || !std::memchr(object.code + at, 0, object.code_length - at)) {
    if (corrupt) *corrupt = true;
    return nullptr;
  }
  return reinterpret_cast<const char*>(object.code + at);
}

}  // namespace vexa::script
