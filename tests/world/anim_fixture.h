// Test fixture for animations and screen sounds: a real script machine and world with assembled
// screens, fake animation files (frame counts and delays by name, no pixels decoded) and a fake
// mixer whose samples end after a set number of ticks, all run headless tick by tick.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/log.h"
#include "script/assembler.h"
#include "script/script.h"
#include "world/animation.h"
#include "world/world.h"
#include "fixture.h"
#include "../support/fake_frames.h"
#include "../support/script_hosts.h"

namespace vexa::world::test {

// Keeps the screen's main process alive: a process that ends takes its animations along.
inline constexpr const char* kHold = "hold:\nOP_YIELD\njump hold\n";

// What a fake animation file holds.
struct FakeAnim {
  int frames = 3;
  int delay = 0;
  int stuck_at = -1;  // next_frame fails from this frame on
  bool transparent = false;
};

// Mixer slots of the fake: a sample plays for `length` ticks (its byte length stands for ticks).
struct FakeMixer {
  struct Slot {
    int* handle = nullptr;
    sound::Sample* sample = nullptr;
    int left = 0;
  };
  Slot slots[sound::kMixSlots];
  bool on = true;
  int plays = 0;
  std::vector<std::string> played;  // by the sample's first data byte as a label

  int play(sound::Sample& sample, int* handle) {
    if (!on) return -1;
    for (int i = 0; i < sound::kMixSlots; ++i)
      if (!slots[i].handle) {
        slots[i] = {handle, &sample, sample.length};
        *handle = i;
        ++plays;
        if (sample.data) played.push_back(reinterpret_cast<const char*>(sample.data));
        return i;
      }
    return -1;
  }
  void stop(int i) {
    if (i < 0 || i >= sound::kMixSlots || !slots[i].handle) return;
    *slots[i].handle = -1;
    slots[i] = {};
  }
  void release(sound::Sample& sample) {
    for (int i = 0; i < sound::kMixSlots; ++i)
      if (slots[i].sample == &sample) stop(i);
    std::free(sample.data);
    sample.data = nullptr;
  }
  void tick() {
    for (int i = 0; i < sound::kMixSlots; ++i)
      if (slots[i].handle && !slots[i].sample->loop && --slots[i].left <= 0) stop(i);
  }
  int active() const {
    int n = 0;
    for (const Slot& s : slots) n += s.handle ? 1 : 0;
    return n;
  }
};

// The fake's animation files and samples behind the animation layer's media interface.
struct FakeAnimMedia final : AnimationMedia {
  FakeAnimMedia(FakeMixer& m, std::map<std::string, FakeAnim>& f, std::map<std::string, int>& s, int& loaded_count,
                int& freed_count)
      : mixer(m), files(f), samples(s), loaded(loaded_count), freed(freed_count) {}

  int load_animation(const char* file, graphics::AnimFrames& a) override {
    auto it = files.find(lower(file));
    if (it == files.end()) return 1;
    const FakeAnim& f = it->second;
    a = graphics::AnimFrames{};
    a.frame.width = 8;
    a.frame.height = 8;
    a.frame.depth = 8;
    a.frame.pixels = static_cast<std::uint8_t*>(std::calloc(64, 1));
    a.count = f.frames;
    a.delay = f.delay;
    a.data_size = f.stuck_at;  // the fake keeps its failing frame here
    if (f.transparent) {
      a.box_width = -8;
      a.box_height = -8;
    } else {
      a.box_x = 2;
      a.box_y = 3;
      a.box_width = 4;
      a.box_height = 5;
    }
    ++loaded;
    return 0;
  }
  int next_frame(graphics::AnimFrames& a) override {
    return test_support::fake_next_frame(a);
  }
  void free_animation(graphics::AnimFrames& a) override {
    std::free(a.frame.pixels);
    a.frame.pixels = nullptr;
    ++freed;
  }
  int load_sample(const char* file, sound::Sample& s, int) override {
    auto it = samples.find(lower(file));
    if (it == samples.end()) return 1;
    s = sound::Sample{};
    std::string label = lower(file);
    s.data = static_cast<std::uint8_t*>(std::calloc(label.size() + 1, 1));
    std::memcpy(s.data, label.c_str(), label.size());
    s.length = it->second;
    return 0;
  }
  void release_sample(sound::Sample& s) override { mixer.release(s); }
  int play(sound::Sample& s, int* handle) override { return mixer.play(s, handle); }
  void stop_slot(int slot) override { mixer.stop(slot); }
  void rewind_slot(int) override {}
  int read_handle(const int& handle) override { return handle; }
  bool sound_on() override { return mixer.on; }

  FakeMixer& mixer;
  std::map<std::string, FakeAnim>& files;
  std::map<std::string, int>& samples;
  int& loaded;
  int& freed;
};

// The world fixture with the animation layer on top of it.
class AnimTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    set_animation_list_sizes(world_->list_sizes);
    anim_.random = &random_;
    anim_.bits = 8;
    wire_media();
    wire_hooks();
    init_sound_groups(anim_);
    register_anim_ops(anim_, *world_);
  }

  void TearDown() override {
    if (world_->screen) free_screen(*world_, world_->screen);
    world_->screen = nullptr;
    stop_music(anim_);
    stop_film_sound(anim_);
    free_sound_groups(anim_);
    WorldTest::TearDown();
  }

  void wire_media() { anim_.media = &media_; }

  void wire_hooks() {
    world_->animation = &anim_;
    engine_host_.on_release_process = [this](script::Process& p) {
      release_process_media(anim_, *world_, world_->screen, p);
    };
    script_->engine_host = &engine_host_;
  }

  // A screen whose main code is `body` (after a parameter reset).
  void add_screen(const std::string& name, const std::string& body) {
    add_record(name, ".class screen\nOP_RESET_PARAMS\n" + body + "end\n");
  }
  void add_anim(const std::string& name, FakeAnim f) {
    fnames_.put(name, name + ".flc");
    files_[lower((name + ".flc").c_str())] = f;
  }
  void add_sample(const std::string& name, int ticks) {
    fnames_.put(name, name + ".wav");
    samples_[lower((name + ".wav").c_str())] = ticks;
  }

  // One frame tick's share of the work: screen change, animations, sounds, processes, mixing.
  void tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      perform_screen_change(*world_);
      animation_tick(anim_, *world_, *world_->screen);
      sound_tick(anim_, *world_, *world_->screen);
      script::schedule(*script_);
      mixer_.tick();
    }
  }

  int var_index(const char* name) { return script::find_var(script_->vars, name); }
  Animation* first_animation() { return core::list_first_as<Animation>(&screen().animations); }
  ScreenSound* first_sound() { return core::list_first_as<ScreenSound>(&screen().sounds); }
  int animation_count() { return screen().animations.busy_count; }
  int sound_count() { return screen().sounds.busy_count; }

  test_support::TestEngineHost engine_host_;
  AnimationState anim_;
  core::Random random_;
  FakeMixer mixer_;
  std::map<std::string, FakeAnim> files_;
  std::map<std::string, int> samples_;
  int loaded_animations_ = 0, freed_animations_ = 0;
  FakeAnimMedia media_{mixer_, files_, samples_, loaded_animations_, freed_animations_};
};

}  // namespace vexa::world::test
