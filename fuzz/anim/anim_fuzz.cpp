// Drives the animation layer with arbitrary sequences of starts, phase-variable requests and
// writes, ticks, process ends, screen changes, music saves and sound groups, over fake files
// and a fake mixer. Any crash, leak or sanitizer report is a fault.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../tests/support/fake_frames.h"
#include "../../tests/support/memory_db.h"
#include "../../tests/support/script_hosts.h"
#include "core/log.h"
#include "script/assembler.h"
#include "script/script.h"
#include "world/animation.h"
#include "world/world.h"

namespace {

using namespace vexa;

// Once the data runs out, byte() returns 0 without end, so a step cut off in the middle still
// finishes with the lowest value of each range. range() spends one byte, needs hi >= lo and
// reaches at most 256 values: for range(-1, 5) a byte of 9 gives -1 + 9 % 7 = 1.
struct Input {
  const std::uint8_t* data;
  std::size_t size, pos = 0;
  int byte() { return pos < size ? data[pos++] : 0; }
  int range(int lo, int hi) { return lo + byte() % (hi - lo + 1); }
  bool done() const { return pos >= size; }
};

// A slot is free exactly when handle is null. The pointer leads to the handle variable of whoever
// called play, so that variable must stay alive until the slot is stopped.
struct Slot {
  int* handle = nullptr;
  sound::Sample* sample = nullptr;
  int left = 0;
};

// The harness is its own fake media layer: the animation code under test calls back into the
// overrides below, which answer from files and slots. Callbacks and anim.media hold its address,
// so it must not be copied or moved.
struct Harness final : world::AnimationMedia {
  vexa::test_support::TestEngineHost host;
  std::unique_ptr<script::ScriptState> script = script::make_script_state();
  core::Options options;
  std::unique_ptr<world::WorldState> world;
  world::AnimationState anim;
  Slot slots[sound::kMixSlots];
  std::map<std::string, std::vector<std::uint8_t>> records;
  world::test::MemoryDb names, saves;
  script::ScriptObject object{};
  int next_file = 0;
  std::map<std::string, std::vector<int>> files;  // name -> frames, delay, stuck, transparent, ticks

  Harness() {
    options.videomem = 0;
    world = world::make_world_state(script.get(), options, 640, 480, 8);
    world::set_animation_list_sizes(world->list_sizes);
    world->data.fnames = &names;
    for (int i = 0; i < 4; ++i) script::add_var(script->vars, ("v" + std::to_string(i)).c_str());
    std::vector<std::uint8_t> record;
    std::string error;
    // The idle script yields in an endless loop, so a process running it does not end by itself
    // and stays available until a step frees it.
    script::assemble_source("hold:\nOP_YIELD\njump hold\n", "idle.vasm", record, error);
    records["idle"] = record;
    script->hooks.fetch_object_record = [this](const char* name, std::vector<std::uint8_t>& out) {
      auto it = records.find(name);
      if (it == records.end()) return false;
      out = it->second;
      return true;
    };
    std::strcpy(object.name, "idle");
    // The callback looks up world->screen when it runs, not when it is set, so a screen must exist
    // whenever a process is released.
    host.on_release_process = [this](script::Process& p) {
      world::release_process_media(anim, *world, world->screen, p);
    };
    script->engine_host = &host;
    world->animation = &anim;
    wire_media();
    world::init_sound_groups(anim);
    new_screen();
    // The record and the fetch hook are in place by now, so the code can be found under the name
    // "idle".
    script::load_object_code(*script, object, "idle", 0);
  }
  // Processes go first, while the screen that the release callback passes on still exists, and the
  // object's code goes last because the processes were started from it. The slots are members and
  // outlive this body, so samples released here can still be stopped.
  ~Harness() {
    for (script::Process& p : script->processes)
      if (p.state != script::PS_FREE) script::free_process(*script, p);
    if (world->screen) world::free_screen(*world, world->screen);
    world::stop_music(anim);
    world::stop_film_sound(anim);
    world::free_sound_groups(anim);
    script::free_object_code(object);
  }

  void wire_media() { anim.media = this; }

  // Returns 0 on success and 1 for an unknown name or a negative frame count, leaving the caller's
  // struct untouched on failure. A count of 0 still loads. The 16 bytes are one 4 by 4 frame at 8
  // bits, and a negative box size marks the transparent case.
  int load_animation(const char* file, graphics::AnimFrames& a) override {
    auto it = files.find(file);
    if (it == files.end() || it->second[0] < 0) return 1;
    a = graphics::AnimFrames{};
    a.frame.width = a.frame.height = 4;
    a.frame.depth = 8;
    a.frame.pixels = static_cast<std::uint8_t*>(std::calloc(16, 1));
    a.count = it->second[0];
    a.delay = it->second[1];
    a.data_size = it->second[2];
    a.box_width = a.box_height = it->second[3] ? -4 : 4;
    return 0;
  }
  int next_frame(graphics::AnimFrames& a) override {
    return test_support::fake_next_frame(a);
  }
  // Pairs with the calloc in load_animation. Clearing the pointer makes a second call on the same
  // struct do nothing.
  void free_animation(graphics::AnimFrames& a) override {
    std::free(a.frame.pixels);
    a.frame.pixels = nullptr;
  }
  // The length counts mixer ticks, not bytes, so it is unrelated to the four bytes allocated.
  int load_sample(const char* file, sound::Sample& s, int) override {
    auto it = files.find(file);
    if (it == files.end() || it->second[4] < 0) return 1;
    s = sound::Sample{};
    s.data = static_cast<std::uint8_t*>(std::malloc(4));
    s.length = it->second[4];
    return 0;
  }
  // Slots hold raw pointers to samples, so those playing this one are stopped before its data
  // goes. Otherwise mix_tick would go on reading a sample that its owner may already have
  // discarded.
  void release_sample(sound::Sample& s) override {
    for (Slot& slot : slots)
      if (slot.sample == &s) stop_slot(slot);
    std::free(s.data);
    s.data = nullptr;
  }
  // Takes the first free slot and stores its index through handle. With all slots busy it returns
  // -1 and leaves the handle as it was. One sample may occupy several slots, each with its own
  // countdown.
  int play(sound::Sample& s, int* handle) override {
    for (int i = 0; i < sound::kMixSlots; ++i)
      if (!slots[i].handle) {
        slots[i] = {handle, &s, s.length};
        *handle = i;
        return i;
      }
    return -1;
  }
  // Accepts stale values: -1, which a stopped slot leaves in its handle, is out of range and does
  // nothing.
  void stop_slot(int i) override {
    if (i >= 0 && i < sound::kMixSlots && slots[i].handle) stop_slot(slots[i]);
  }
  void rewind_slot(int) override {}
  int read_handle(const int& h) override { return h; }
  bool sound_on() override { return true; }
  // The handle is written before the slot is cleared, since clearing loses the pointer. This
  // writes into the caller's memory, so a handle that died while its slot was playing shows up in
  // the sanitizer here.
  void stop_slot(Slot& slot) {
    *slot.handle = -1;
    slot = {};
  }
  // A looping sample is never counted down. For others the test follows the decrement, so length 3
  // ends on the third tick, while lengths 0 and 1 both end on the first.
  void mix_tick() {
    for (Slot& s : slots)
      if (s.handle && !s.sample->loop && --s.left <= 0) stop_slot(s);
  }

  // Overwrites world->screen, so the old screen must be freed beforehand. The script side gets the
  // same new serial number.
  void new_screen() {
    world->screen = world::create_screen(*world, "room", nullptr);
    world->screen_serial += 1;
    script->current_screen = world->screen_serial;
  }
  // A file name the next start uses, with its properties drawn from the input.
  std::string make_file(Input& in) {
    // Names cycle through f0 to f5, so the seventh call redefines f0 while something loaded under
    // that name may still be in use.
    std::string name = "f" + std::to_string(next_file++ % 6);
    files[name] = {in.range(-1, 5), in.range(0, 3), in.range(-1, 4), in.range(0, 7) == 0, in.range(-1, 6)};
    names.records[name] = std::vector<std::uint8_t>(name.begin(), name.end());
    return name;
  }
  // Returns the slot start_process really chose, which need not be the one drawn, or null if no
  // process could be started.
  script::Process* process(Input& in) {
    script::Process& p = script->processes[in.range(0, 3)];
    if (p.state == script::PS_FREE) {
      int slot = script::start_process(*script, object, 0, false);
      if (slot < 0) return nullptr;
      return &script->processes[slot];
    }
    return &p;
  }
  // Many ranges run past the ordinary values on purpose, with negative delays and variable
  // indexes; speed takes -50, 50, 150, 250 or 350.
  void params(script::Process& p, Input& in) {
    script::reset_params(p);
    p.cycles = in.range(0, 3);
    p.phase_var = in.range(-2, 3);
    p.loop = in.range(0, 3) == 0;
    p.preload = in.range(0, 3) == 0;
    p.random = in.range(0, 4);
    p.periodic = in.range(0, 3) == 0 ? in.range(0, 5) : 0;
    p.delay = in.range(-1, 4);
    p.speed = in.range(0, 4) * 100 - 50;
    p.music = in.range(0, 5) == 0;
    p.volume = in.range(-10, 110);
    p.pan = in.range(-120, 120);
  }

  void step(Input& in) {
    world::Screen& screen = *world->screen;
    int var = in.range(-1, 3);
    switch (in.byte() % 12) {
      case 0: {
        script::Process* p = process(in);
        if (!p) break;
        params(*p, in);
        std::string file = make_file(in);
        // The start goes ahead only when the preload check returns true; the file is defined first
        // in either case.
        if (world::preload_check(*p, "animation", file.c_str()))
          world::start_animation(anim, *world, screen, file.c_str(), 10, p);
        break;
      }
      case 1: {
        script::Process* p = process(in);
        if (!p) break;
        params(*p, in);
        std::string file = make_file(in);
        if (world::preload_check(*p, "sample", file.c_str()))
          world::add_sound(anim, *world, screen, file.c_str(), p, world::kSampleLoadMode, file.c_str());
        break;
      }
      case 2:
        switch (in.byte() % 8) {
          case 0: world::show_preloaded_animation(anim, *world, screen, var); break;
          case 1: world::step_preloaded_animation(anim, *world, screen, var); break;
          case 2: world::drop_preloaded_animation(anim, *world, screen, var); break;
          case 3: world::pause_animation(anim, *world, screen, var, in.range(0, 2)); break;
          case 4: world::play_preloaded_sound(anim, *world, screen, var); break;
          case 5: world::stop_sound(anim, *world, screen, var); break;
          case 6: world::set_sound_volume(anim, *world, screen, var, in.range(-50, 150), in.range(-150, 150)); break;
          default: world::remove_animation_of(anim, *world, screen, graphics::AnimFrames{}); break;
        }
        break;
      case 3:
        script::set_var_by_index(script->vars, in.range(0, 3), in.range(-3, 7));
        break;
      case 4:
      case 5:
        // The mixer runs last, so a sample that ends in this step is first noticed by sound_tick
        // in a later one.
        world::animation_tick(anim, *world, screen);
        world::sound_tick(anim, *world, screen);
        mix_tick();
        break;
      case 6: {
        script::Process& p = script->processes[in.range(0, 3)];
        if (p.state != script::PS_FREE) script::free_process(*script, p);
        break;
      }
      case 7:
        // Processes are released while their screen still exists. After free_screen the reference
        // taken at the top of step dangles, so the last call uses world->screen afresh.
        script::free_screen_processes(*script);
        world::free_screen(*world, world->screen);
        new_screen();
        world::music_enter_screen(anim, *world, *world->screen);
        break;
      case 8: {
        // The store lasts for the whole input, so music saved on one screen can be loaded on a
        // later one, and a load may also come before any save.
        world::RecordStore& store = saves;
        if (in.byte() & 1) world::save_music(anim, *world, store, "m");
        else world::load_music(anim, *world, store, "m");
        break;
      }
      case 9: {
        int id = in.range(-1, 11);
        switch (in.byte() % 3) {
          case 0: world::add_to_sound_group(anim, *world, id, make_file(in).c_str()); break;
          case 1: world::play_sound_group(anim, id, 100, 100); break;
          default: world::clear_sound_group(anim, id); break;
        }
        break;
      }
      case 10:
        if (in.byte() & 1) world::start_film_sound_file(anim, make_file(in).c_str(), in.range(0, 100));
        else world::rewind_film_sound(anim);
        break;
      default:
        // Ends all playing slots at once, including looping samples, which mix_tick leaves
        // running.
        for (Slot& s : slots)
          if (s.handle) stop_slot(s);
        break;
    }
  }
};

}  // namespace

// Each input gets a new harness, so nothing carries over in it. Nothing here catches exceptions,
// so a fatal error thrown out of a step ends the run as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::throw_on_fatal();
  Harness h;
  Input in{data, size};
  for (int steps = 0; !in.done() && steps < 2000; ++steps) h.step(in);
  return 0;
}
