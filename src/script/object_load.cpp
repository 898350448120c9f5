// Fetching object records by name through the objects-database hook, and loading and
// starting an object's main code.
#include <vector>

#include "core/log.h"
#include "script/script.h"

namespace vexa::script {
namespace {

// Gets records by name through the state's fetch_object_record hook into a temporary vector and
// hands the bytes to the parsing functions. load_object_code leads from a name to running code: it
// empties the object, reads the record, gives the code a new serial and runs a process from entry
// 0 before returning. A missing name, a missing hook and a failed fetch all count as no record.
bool fetch(ScriptState& state, const char* name, std::vector<std::uint8_t>& record) {
  return name && state.hooks.fetch_object_record && state.hooks.fetch_object_record(name, record);
}

void clear_handlers(ScriptObject& object) {
  object.init = object.info = object.use = object.trap = object.move = 0;
  object.with_default = object.throw_ = object.useon = 0;
  object.doubleinfo = object.doubleuse = object.doublemove = 0;
}

}  // namespace

// The vector may go away on return because the byte-level overload copies the code into the
// object's own buffer.
bool read_object_record(ScriptState& state, const char* record_name, ScriptObject& object) {
  std::vector<std::uint8_t> record;
  if (!fetch(state, record_name, record)) return false;
  return read_object_record(record.data(), record.size(), record_name, object);
}

bool record_is_screen(ScriptState& state, const char* name) {
  std::vector<std::uint8_t> record;
  return fetch(state, name, record) && record_class(record.data(), record.size()) == kClassScreen;
}

bool record_is_object(ScriptState& state, const char* name) {
  std::vector<std::uint8_t> record;
  return fetch(state, name, record) && record_class(record.data(), record.size()) == kClassObject;
}

int load_object_code(ScriptState& state, ScriptObject& object, const char* record_name, int run_init) {
  // A reload starts from nothing: handlers the new code does not declare must not point into it.
  free_object_code(object);
  clear_handlers(object);
  if (!read_object_record(state, record_name, object) || object.has_code != 1 || object.code_length <= 0) {
    core::log_printf(1, "Cannot read code of object %s.\n", object.name);
    return -1;
  }
  object.present = 1;
  // Skips 0 when the counter wraps, since 0 means the code did not come through the loader.
  if (++state.code_serials == 0) ++state.code_serials;
  object.code_serial = state.code_serials;
  const int slot = start_process(state, object, 0, false);
  if (slot < 0) return -1;
  // Must be set before run_process, as the first run takes place inside that call.
  object.run_init = run_init;
  run_process(state, slot);
  return 1;
}

// Entry 0 is refused early: undeclared handlers also hold 0 and would match the main code. The
// init, trap, throw, useon and onkey entries are not compared.
bool is_handler_entry(const Process& p) {
  const ScriptObject* o = p.object;
  if (!o || p.entry <= 0) return false;
  const std::int32_t e = p.entry;
  if (e == o->info || e == o->use || e == o->move || e == o->with_default || e == o->doubleinfo ||
      e == o->doubleuse || e == o->doublemove)
    return true;
  for (int i = 0; o->with_handlers && i < o->with_slot_count; ++i)
    if (o->with_handlers[i].entry == e) return true;
  return false;
}

}  // namespace vexa::script
