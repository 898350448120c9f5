// Script-side records of a game object: the loaded code block, handler entry points, the
// with-handler table and the onkey list. Trivially copyable so the screen layer can keep it
// inside its list items; the owned buffers are released with free_object_code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vexa::script {

constexpr int kNameSize = 32;          // names: 31 characters and a NUL
constexpr int kRecordHeaderSize = 7;   // reserved, first_block_length, code_length, has_code
constexpr int kCodeHeaderSize = 22;    // entry jump + class + counts; code starts here
constexpr int kStringEntrySize = 4;
constexpr std::uint8_t kClassScreen = 0;
constexpr std::uint8_t kClassObject = 1;

// Copies a name into a 32-byte field: at most 31 characters, the rest zero.
inline void copy_name_field(char* out, const char* name) {
  std::memset(out, 0, kNameSize);
  if (name) std::memcpy(out, name, strnlen(name, kNameSize - 1));
}

constexpr std::int32_t kFlagClone = 1;
constexpr std::int32_t kFlagInInventory = 2;

struct WithHandler {
  std::int32_t entry;   // 0 or less: free slot
  char name[kNameSize]; // the held object's name, compared ignoring case
};

struct KeyHandler {
  KeyHandler* next;
  std::int32_t reserved;
  std::int32_t entry;
  std::int32_t key_code;  // number of the key name in the key-name table
};

// The part of a GameObject that the script machine reads and fills.
struct ScriptObject {
  char name[kNameSize];
  std::int32_t flags;         // kFlagClone, kFlagInInventory
  std::int32_t clone_number;
  std::int32_t present;       // 1 once the code has been loaded and started
  std::int32_t busy;          // 1 while a request of one of its processes is carried out

  std::uint8_t* code;         // owned code block of code_length bytes
  std::uint32_t code_serial;  // which load filled `code` (0: not through the loader), for caches
  std::int16_t reserved;
  std::uint16_t first_block_length;
  std::int16_t code_length;
  std::uint8_t has_code;
  std::int32_t strings;       // offset of the string table in code, or -1 when none
  std::int32_t string_count;
  std::int32_t run_init;
  std::int32_t init, info, use, trap, move, with_default, throw_, useon;
  std::int32_t doubleinfo, doubleuse, doublemove;
  std::int32_t with_slot_count;
  WithHandler* with_handlers; // owned, with_slot_count entries
  KeyHandler* onkey_handlers; // owned, newest first
  std::int32_t light_on, light_colour, light_x, light_y, light_depth;
  std::int32_t light_radius, light_divisor, light_multiplier;

  void* host;                 // the screen layer's record that holds this one, if it wants it
};

// Releases the code buffer, the with-handler table and the onkey list and clears their fields.
void free_object_code(ScriptObject& object);

// Copies an identifier of at most 31 characters; longer ones log "Too long ident" and leave
// the destination untouched. A null source does nothing. Returns whether it copied.
bool copy_ident(char* destination, const char* source);

// Position of the "." of a trailing ".digits" clone suffix, or -1.
int clone_suffix(const char* name);
// The clone number of a name: the decimal integer after its last "." (0 without digits).
std::int32_t clone_number_of(const char* name);
// Sets the clone flag and number of an object made from another object's record.
void mark_clone(ScriptObject& object);

// Reads a stored object record (as the objects database holds it) into the object's code
// fields. False, with the database message for a length mismatch, when it does not fit.
bool read_object_record(const std::uint8_t* record, std::size_t size, const char* name, ScriptObject& object);

// Class byte of a record (kClassScreen / kClassObject), or -1 when the record is too short.
int record_class(const std::uint8_t* record, std::size_t size);

// Text of string number `index` of the object, or nullptr when the index is outside the table.
// An index inside the table whose entry or text lies outside the code block, or whose text has
// no NUL inside it, also gives nullptr and sets *corrupt.
const char* object_string(const ScriptObject& object, std::int32_t index, bool* corrupt = nullptr);

}  // namespace vexa::script
