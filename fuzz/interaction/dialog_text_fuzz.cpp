// Fuzzes the dialog reader: the input up to its first zero byte is the definition text, the rest
// the dialog text. The dialog is walked item by item, a driver answering every item, until it
// ends; it must end within one step per byte, and its sample names must stay within bounds.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/log.h"
#include "interaction/dialog.h"
#include "script/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vexa;
  core::log_state().loglevel = -1;
  const auto* zero = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
  const std::size_t def_size = zero ? static_cast<std::size_t>(zero - data) : 0;
  const std::size_t at = zero ? def_size + 1 : 0;
  if (def_size > interaction::kDialogTextMax || size - at > interaction::kDialogTextMax) return 0;
  std::string definitions(reinterpret_cast<const char*>(data), def_size);
  auto state = script::make_script_state();
  interaction::DialogState d;
  char error[64];
  core::parse_definitions(d.names, definitions.c_str(), error, sizeof error);
  script::Process& owner = state->processes[0];
  owner.state = script::PS_PASSIVE;
  d.owner = &owner;
  d.text.assign(reinterpret_cast<const char*>(data + at), size - at);
  std::int32_t& var = state->engine.ints[script::kVarDialogVar];
  var = interaction::kDialogReady;
  for (std::size_t step = 0; step <= d.text.size() + 1 && interaction::dialog_running(d); ++step) {
    var = interaction::kDialogReady;
    interaction::dialog_step(d, *state);
    if (std::strlen(d.sample) >= static_cast<std::size_t>(interaction::kSampleNameSize)) std::abort();
    if (d.speaker < -1 || d.speaker >= interaction::kDialogSounds) std::abort();
  }
  if (interaction::dialog_running(d) || var != interaction::kDialogEnded || owner.state != script::PS_ACTIVE)
    std::abort();
  return 0;
}
