// The SDL2 platform: a resizable window (or desktop full screen) whose renderer shows the game
// picture scaled with its aspect ratio kept. present uploads only the changed rectangles of the
// front frame into a streaming texture; full screen, the darkness ramp is applied as it uploads.
#include <cstdio>
#include <SDL.h>

#include <algorithm>
#include <deque>
#include <thread>

#include "core/log.h"
#include "platform/controller.h"
#include "platform/cp1250.h"
#include "platform/film.h"
#include "platform/frame.h"
#include "platform/platform.h"
#include "platform/sdl2/sdl2_keys.h"

namespace vexa::platform {

namespace {

// Drawing goes through frame_: lock_work_area hands out the work area, present_frame collects the
// changed rectangles, upload copies them into texture_ and render shows that texture. Input comes
// the other way: poll_event takes SDL's events, translate and controller_event turn them into
// Events, and those made from keys and text wait in pending_. Until open_window has succeeded the
// drawing calls find no window or texture and return early.
class Sdl2Platform : public Platform {
 public:
  ~Sdl2Platform() override { close_window(); }

  bool open_window(const char* title, const DisplayConfig& config) override;
  void close_window() override;
  bool poll_event(Event& out) override;
  void wait_event(int timeout_ms) override;
  void message_box(const char* title, const char* text) override;
  void set_cursor_visible(bool visible) override;
  void warp_mouse(int x, int y) override;
  void mouse_position(int& x, int& y) override {
    x = mouse_x_;
    y = mouse_y_;
  }
  void toggle_fullscreen() override;
  bool windowed() const override { return windowed_; }

  Surface lock_work_area() override;
  void unlock_work_area() override {}
  void discard_work_area() override {
    if (window_) frame_discard_work(frame_);
  }
  void present(const Rect* rects, int count) override { present_frame(rects, count, 0, 0); }
  void present_frame(const Rect* rects, int count, int origin_x, int origin_y) override;
  void set_palette(const std::uint8_t* rgb, int first, int count) override;
  void set_darkness(int percent) override;
  bool read_frame(std::vector<std::uint8_t>& rgb, int& width, int& height) override;
  DisplayInfo display_info() const override { return window_ ? frame_.info : DisplayInfo{}; }
  // Full screen only: in a window the compositor darkens the pixels themselves.
  bool hardware_darkness() const override { return window_ && config_.hardware_darkness && !windowed_; }
  // Reading the request also clears it, so one failure or mode change asks the caller for one
  // redraw. It is set again if the next upload fails too.
  bool take_redraw_request() override {
    bool r = redraw_request_;
    redraw_request_ = false;
    return r;
  }
  void clear_display() override;
  bool show_film_frame(const FilmImage& image, const Rect& rect) override;

  std::uint64_t performance_counter() override { return SDL_GetPerformanceCounter(); }
  std::uint64_t performance_frequency() override { return SDL_GetPerformanceFrequency(); }
  std::uint32_t system_ticks() override { return SDL_GetTicks(); }
  // Zero and negative times only yield the time slice. The test must come before the cast: -1 as a
  // Uint32 would be a delay of about 49 days.
  void sleep_ms(int ms) override {
    if (ms <= 0)
      std::this_thread::yield();
    else
      SDL_Delay(static_cast<Uint32>(ms));
  }

 private:
  void report(const char* step, bool with_box);
  bool create_texture();
  bool upload(const Rect& r);
  void upload_all();
  void render();
  bool translate(const SDL_Event& e, Event& out);
  bool controller_event(const SDL_Event& e, Event& out);
  bool controller_step(Event& out);
  void open_controller(int index);
  void close_controller();
  void confine_pointer();
  void key_event(const SDL_KeyboardEvent& key);
  void text_event(const char* text, int scan_code, bool ctrl);
  // The right and bottom limits are exclusive: in a picture 640 wide, x = 639 is inside and x =
  // 640 is on the bar.
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < frame_.info.width && y < frame_.info.height; }
  // Needs a picture of at least one pixel each way, because std::clamp is undefined when its upper
  // limit is below the lower one.
  void clamp_point(int& x, int& y) const {
    x = std::clamp(x, 0, frame_.info.width - 1);
    y = std::clamp(y, 0, frame_.info.height - 1);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // Belongs to renderer_, so it has to be destroyed before the renderer is.
  SDL_Texture* film_texture_ = nullptr;  // frames of a film, in the decoder's format and size
  Uint32 film_format_ = 0;
  int film_w_ = 0, film_h_ = 0;
  // Kept apart from window_, because the video subsystem can be running when the window could not
  // be made; close_window then still has to shut it down.
  bool video_started_ = false;
  DisplayConfig config_;
  FrameBuffers frame_;
  // Filled anew by each present_frame; a member so that its storage is reused from frame to frame.
  std::vector<Rect> changed_;
  std::vector<std::uint8_t> staging_;  // 8 and 16 bits: rectangles converted to 32 bits
  std::deque<Event> pending_;          // further characters of one text event
  bool windowed_ = true;
  // Set when the colours of an 8-bit picture change. The next present_frame then uploads the whole
  // picture instead of the changed rectangles, and upload_all clears the flag.
  bool palette_dirty_ = false;
  bool redraw_request_ = false;
  // SDL reports the closing of the last window both as a window event and as SDL_QUIT; this lets
  // only the first of them through as a Quit.
  bool quit_sent_ = false;
  // The last known pointer position in picture coordinates, not window pixels. Mouse events,
  // warp_mouse and the controller all update it.
  int mouse_x_ = 0, mouse_y_ = 0;
  // Indexed by map_button's result: true while a button is down whose press fell outside the
  // picture, so that its release can be dropped as well.
  bool press_outside_[kMouseButtons] = {};
  bool pad_started_ = false;
  SDL_GameController* pad_ = nullptr;
  // Holds its own copy of the pointer position, which mouse motion and warp_mouse refresh, so that
  // the stick moves on from where the mouse left the pointer.
  ControllerState pad_state_;
};

void Sdl2Platform::report(const char* step, bool with_box) {
  char text[600];
  // SDL's error text is copied before anything else runs, since the message box below makes SDL
  // calls of its own that may replace it. snprintf cuts an overlong text to fit.
  std::snprintf(text, sizeof text, "%s (%s).\n", step, SDL_GetError());
  core::screen_message("%s", text);
  core::log_printf(0, "%s", text);
  if (with_box) message_box("ERROR", text);
}

bool Sdl2Platform::create_texture() {
  if (texture_) SDL_DestroyTexture(texture_);
  // Every depth is shown from a 32-bit texture (B, G, R, X in memory): 8 and 16 bits are
  // converted per uploaded rectangle, so that rendering never converts the whole picture.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                               frame_.info.width, frame_.info.height);
  // The old texture is already gone here and texture_ is null, so upload_all, render and
  // present_frame do nothing until a later call succeeds.
  if (!texture_) return false;
  SDL_SetTextureScaleMode(texture_, config_.linear_filter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  return true;
}

bool Sdl2Platform::open_window(const char* title, const DisplayConfig& config) {
  // Opening again starts from nothing. This has to come before frame_init, because close_window
  // also resets frame_.
  close_window();
  // The 16-bit layout follows the start: 5-6-5 full screen, 5-5-5 in a window.
  if (!frame_init(frame_, config.width, config.height, config.depth, !config.windowed)) return false;
  config_ = config;
  windowed_ = config.windowed;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    report("Video:", false);
    return false;
  }
  // Set at once, so that close_window on the failure paths below also shuts the subsystem down.
  video_started_ = true;
  // Lets the click that gives the window focus arrive as a normal mouse press as well; SDL would
  // otherwise swallow it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  Uint32 flags = SDL_WINDOW_RESIZABLE | (windowed_ ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  const DisplayInfo& info = frame_.info;
  window_ = SDL_CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, info.width,
                             info.height, flags);
  if (!window_) {
    report("Window:", true);
    close_window();
    return false;
  }
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  // Without an accelerated renderer, any renderer SDL can offer is accepted, including its
  // software one.
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) {
    report("Renderer:", true);
    close_window();
    return false;
  }
  // From here on SDL scales the picture with bars around it and also converts mouse events to
  // picture coordinates. That is why translate can compare them directly with the frame's size.
  SDL_RenderSetLogicalSize(renderer_, info.width, info.height);
  SDL_RenderSetIntegerScale(renderer_, config.integer_scale ? SDL_TRUE : SDL_FALSE);
  if (!create_texture()) {
    report("WorkSurface:", true);
    close_window();
    return false;
  }
  SDL_RendererInfo ri{};
  SDL_GetRendererInfo(renderer_, &ri);
  core::log_printf(0, "%s\n", windowed_ ? "Running in window." : "Running full screen.");
  core::log_printf(0, "Display %dx%dx%d on the %s renderer, green mask =%x\n", info.width, info.height,
                   info.depth, ri.name ? ri.name : "?", info.green_mask);
  // SDL sends SDL_TEXTINPUT events only while text input is started; key_event relies on them for
  // typed characters. close_window stops it again.
  SDL_StartTextInput();
  palette_dirty_ = info.depth == 8;
  redraw_request_ = false;
  quit_sent_ = false;
  // Characters still queued from an earlier window must not reach the new one.
  pending_.clear();
  // A new streaming texture has undefined contents, so it is filled before the first render.
  upload_all();
  render();
  confine_pointer();
  // A controller is optional: if its subsystem does not start, the window still opens and
  // pad_started_ stays false.
  if (config.controller && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
    pad_started_ = true;
    pad_state_ = ControllerState{};
    // The controller's pointer starts in the middle of the picture, for example at 320, 240 in a
    // picture of 640 by 480.
    pad_state_.x = info.width / 2;
    pad_state_.y = info.height / 2;
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i) open_controller(i);
  }
  return true;
}

void Sdl2Platform::open_controller(int index) {
  // Only one controller is used at a time. Others, and the added event SDL also sends for one
  // opened at the start, are ignored while pad_ is set.
  if (pad_ || !SDL_IsGameController(index)) return;
  pad_ = SDL_GameControllerOpen(index);
  if (pad_) core::log_printf(0, "Game controller: %s\n", SDL_GameControllerName(pad_) ? SDL_GameControllerName(pad_) : "?");
}

void Sdl2Platform::close_controller() {
  if (pad_) SDL_GameControllerClose(pad_);
  pad_ = nullptr;
  // The last stick position and held buttons are forgotten, because no release will arrive from a
  // removed controller and a new one would inherit them.
  pad_state_.axis_x = pad_state_.axis_y = 0;
  for (bool& held : pad_state_.held) held = false;
}

// Keeps the pointer on the picture of a scaled window, when asked to.
void Sdl2Platform::confine_pointer() {
  if (!window_ || !renderer_ || !config_.confine_pointer) return;
  // The picture's two opposite corners are converted to window coordinates. A 640 by 480 picture
  // in a 1280 by 1080 window is scaled by 2 with bars 60 high, so the corners are 0, 60 and 1280,
  // 1020 and the rectangle is 1280 by 960.
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  SDL_RenderLogicalToWindow(renderer_, 0, 0, &x0, &y0);
  SDL_RenderLogicalToWindow(renderer_, static_cast<float>(frame_.info.width), static_cast<float>(frame_.info.height),
                            &x1, &y1);
  // At least one pixel each way, even when both corners fall on the same point of a tiny window.
  SDL_Rect rect{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
  SDL_SetWindowMouseRect(window_, &rect);
}

// Sees the events that translate did not turn into an Event. It returns true only when out holds
// one for the caller; device and axis events just update the state.
bool Sdl2Platform::controller_event(const SDL_Event& e, Event& out) {
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // In an added event "which" is a device index, as SDL_GameControllerOpen needs it; in a
      // removed event it is the instance id, hence the different comparison below.
      open_controller(e.cdevice.which);
      return false;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) close_controller();
      return false;
    case SDL_CONTROLLERAXISMOTION:
      // The stick's position is only stored here. controller_step turns it into movement over
      // time, since a stick held still sends no further events.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) pad_state_.axis_x = e.caxis.value;
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) pad_state_.axis_y = e.caxis.value;
      return false;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      ControllerButton b;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: b = kPadA; break;
        case SDL_CONTROLLER_BUTTON_B: b = kPadB; break;
        case SDL_CONTROLLER_BUTTON_X: b = kPadX; break;
        case SDL_CONTROLLER_BUTTON_Y: b = kPadY; break;
        case SDL_CONTROLLER_BUTTON_BACK: b = kPadBack; break;
        case SDL_CONTROLLER_BUTTON_START: b = kPadStart; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: b = kPadUp; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: b = kPadDown; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: b = kPadLeft; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: b = kPadRight; break;
        default: return false;
      }
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      // The held state is updated before controller_button_event is asked, so that it sees the new
      // state, and it stays updated when the button yields no event.
      pad_state_.held[b] = down;
      if (!controller_button_event(pad_state_, b, down, out)) return false;
      // An event other than a key press carries a pointer position, which becomes the current one
      // so that mouse_position agrees with it.
      if (out.type != EventType::KeyDown) {
        mouse_x_ = out.x;
        mouse_y_ = out.y;
      }
      return true;
    }
    default:
      return false;
  }
}

// While the stick or the d-pad is held, the pointer moves every few milliseconds.
bool Sdl2Platform::controller_step(Event& out) {
  if (!pad_) return false;
  std::uint32_t now = SDL_GetTicks();
  // The unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 4 gives
  // 10.
  int elapsed = static_cast<int>(now - pad_state_.last_step);
  if (elapsed < kControllerStepMs) return false;
  pad_state_.last_step = now;
  int x = 0, y = 0;
  // At most 100 ms count as one step, so after a stall of two seconds the pointer moves as for a
  // tenth of a second instead of jumping across the picture.
  if (!controller_move(pad_state_, std::min(elapsed, 100), frame_.info.width, frame_.info.height, x, y)) return false;
  warp_mouse(x, y);
  out = Event{};
  out.type = EventType::MouseMove;
  out.x = x;
  out.y = y;
  return true;
}

// Also serves as the clean-up of a half-finished open_window and may be called repeatedly: each
// handle is tested and then reset. The order matters, since SDL frees a renderer's textures along
// with it; textures go first, then the renderer, then the window, and the subsystems last.
void Sdl2Platform::close_window() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (film_texture_) SDL_DestroyTexture(film_texture_);
  film_texture_ = nullptr;
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) {
    SDL_StopTextInput();
    SDL_DestroyWindow(window_);
  }
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  // The controller is closed while its subsystem is still running.
  close_controller();
  if (pad_started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  pad_started_ = false;
  if (video_started_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started_ = false;
  frame_ = FrameBuffers{};
}

void Sdl2Platform::text_event(const char* text, int scan_code, bool ctrl) {
  // Every character of the text becomes one key event; the first keeps the key's scan code.
  const char* p = text;
  std::uint32_t cp;
  bool first = true;
  while (utf8_first(p, cp)) {
    // Characters missing from the code page give 0 and are skipped. The scan code then passes to
    // the first character that can be represented.
    int c = unicode_to_cp1250(cp);
    if (c != 0) {
      Event e;
      e.type = EventType::KeyDown;
      e.scan_code = first ? scan_code : 0;
      e.character = c;
      e.ctrl = ctrl;
      pending_.push_back(e);
      first = false;
    }
    // Steps over the character's UTF-8 bytes, worked out from its code point: U+0041 takes 1 byte,
    // U+0159 takes 2 and U+20AC takes 3.
    p += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  }
  if (first && scan_code != 0) {  // no character of the code page: the key alone
    Event e;
    e.type = EventType::KeyDown;
    e.scan_code = scan_code;
    e.ctrl = ctrl;
    pending_.push_back(e);
  }
}

// Queues its events in pending_ rather than returning them, because one key press can type several
// characters.
void Sdl2Platform::key_event(const SDL_KeyboardEvent& key) {
  const bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  if ((key.keysym.mod & KMOD_ALT) && (key.keysym.scancode == SDL_SCANCODE_RETURN ||
                                      key.keysym.scancode == SDL_SCANCODE_KP_ENTER)) {
    // Key repeat is ignored, or holding Alt and Enter would keep switching modes. Either way the
    // press is not passed on to the game.
    if (!key.repeat) toggle_fullscreen();
    return;
  }
  const int scan = set1_scan_code(key.keysym.scancode);
  int c = control_character(key.keysym.scancode, ctrl);
  // The key's text, when it types any, is the very next event in SDL's queue.
  SDL_Event next;
  if (c == 0 && SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
      next.type == SDL_TEXTINPUT) {
    // The text is taken out of the queue together with its key. If it stayed there, translate
    // would meet it later and queue the same characters a second time.
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    text_event(next.text.text, scan, ctrl);
    return;
  }
  // A key with neither a scan code nor a character would be an empty event, so it is dropped.
  if (scan == 0 && c == 0) return;
  Event e;
  e.type = EventType::KeyDown;
  e.scan_code = scan;
  e.character = c;
  e.ctrl = ctrl;
  pending_.push_back(e);
}

// Gives -1 for the extra buttons of a mouse; translate drops those before the number is used as an
// index.
int map_button(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return kButtonLeft;
    case SDL_BUTTON_RIGHT: return kButtonRight;
    case SDL_BUTTON_MIDDLE: return kButtonMiddle;
    default: return -1;
  }
}

// True means that out holds an event for the caller. False covers both events of no interest and
// those dealt with here, including keys and text, whose events poll_event then finds in pending_.
bool Sdl2Platform::translate(const SDL_Event& e, Event& out) {
  out = Event{};
  switch (e.type) {
    case SDL_QUIT:
      if (quit_sent_) return false;
      quit_sent_ = true;
      out.type = EventType::Quit;
      return true;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          if (quit_sent_) return false;
          quit_sent_ = true;
          out.type = EventType::Quit;
          return true;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          out.type = EventType::Inactive;
          return true;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.type = EventType::Active;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // In a window the game goes on without focus; full screen it pauses.
          if (windowed_) return false;
          out.type = EventType::Inactive;
          return true;
        case SDL_WINDOWEVENT_LEAVE:
          if (!windowed_) return false;
          out.type = EventType::MouseLeave;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The texture still holds the picture, so it is only drawn again. The pointer's limits
          // follow because a new window size changes the scale and the bars.
          render();
          confine_pointer();
          return false;
        default:
          return false;
      }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The texture may be gone: make it again from the front frame, which is intact.
      if (renderer_ && create_texture()) {
        upload_all();
        render();
      } else {
        report("Cannot restore surface:", false);
        // Asks the game for a redraw, because the picture could not be brought back here.
        redraw_request_ = true;
      }
      return false;
    case SDL_KEYDOWN:
      key_event(e.key);
      return false;
    case SDL_TEXTINPUT:  // text without its own key press (input methods, compositions)
      text_event(e.text.text, 0, false);
      return false;
    case SDL_MOUSEMOTION:
      if (!inside(e.motion.x, e.motion.y)) return false;  // over the bars around the picture
      out.type = EventType::MouseMove;
      out.x = mouse_x_ = e.motion.x;
      out.y = mouse_y_ = e.motion.y;
      pad_state_.x = mouse_x_;
      pad_state_.y = mouse_y_;
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int b = map_button(e.button.button);
      if (b < 0) return false;
      out.button = b;
      out.x = e.button.x;
      out.y = e.button.y;
      // The bars around a scaled picture are never clicked: a press there and its release are
      // dropped; a release there of a press on the picture comes in at the picture's edge.
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // Remembered for each button, so that the release is judged by where its press began and
        // not by where the pointer is now.
        press_outside_[b] = !inside(out.x, out.y);
        if (press_outside_[b]) return false;
      } else if (press_outside_[b]) {
        press_outside_[b] = false;
        return false;
      }
      // Only a release can still be outside here. In a picture 640 wide, a release at x = 700 is
      // reported at x = 639.
      clamp_point(out.x, out.y);
      mouse_x_ = out.x;
      mouse_y_ = out.y;
      if (e.type == SDL_MOUSEBUTTONUP)
        out.type = EventType::MouseUp;
      else  // every second press in a row is a double click
        out.type = e.button.clicks % 2 == 0 ? EventType::MouseDoubleDown : EventType::MouseDown;
      return true;
    }
    default:
      return false;
  }
}

// Queued characters come before new SDL events, which keeps the typing in order. The loop goes on
// past events that give nothing, until there is an Event or SDL's queue is empty.
bool Sdl2Platform::poll_event(Event& out) {
  if (!video_started_) return false;
  for (;;) {
    if (!pending_.empty()) {
      out = pending_.front();
      pending_.pop_front();
      return true;
    }
    SDL_Event e;
    // The controller moves the pointer only when no SDL event is waiting, so waiting input is
    // handled first.
    if (!SDL_PollEvent(&e)) return controller_step(out);
    if (translate(e, out) || controller_event(e, out)) return true;
  }
}

void Sdl2Platform::wait_event(int timeout_ms) {
  // Characters already queued are work to do; SDL does not know of them and would sleep through
  // the timeout.
  if (!pending_.empty()) return;
  if (!video_started_) {
    sleep_ms(timeout_ms);
    return;
  }
  // With a null event SDL leaves what arrives in its queue for poll_event. Negative times become
  // 0, because SDL would take them as waiting without limit.
  SDL_WaitEventTimeout(nullptr, std::max(timeout_ms, 0));
}

void Sdl2Platform::message_box(const char* title, const char* text) {
  core::log_printf(0, "%s: %s\n", title ? title : "", text ? text : "");
  // Without a display the box cannot be shown: the text goes to standard error instead.
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title ? title : "", text ? text : "", window_) != 0)
    std::fprintf(stderr, "%s: %s\n", title ? title : "", text ? text : "");
}

void Sdl2Platform::set_cursor_visible(bool visible) {
  if (video_started_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Sdl2Platform::warp_mouse(int x, int y) {
  // The new position is stored at once, even without a window, so mouse_position need not wait for
  // SDL to report the move.
  mouse_x_ = x;
  mouse_y_ = y;
  pad_state_.x = x;
  pad_state_.y = y;
  if (!window_) return;
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

void Sdl2Platform::toggle_fullscreen() {
  if (!window_) return;
  if (SDL_SetWindowFullscreen(window_, windowed_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    report("Full screen:", false);
    return;
  }
  // Flipped only after SDL has switched; a failed switch leaves the mode and the picture as they
  // were.
  windowed_ = !windowed_;
  // Who darkens changes with the mode: the compositor draws the next frame whole for it.
  frame_.darkness = 0;
  upload_all();
  redraw_request_ = true;
  render();
}

// Without a window the Surface is empty, so callers must check it before drawing. The size, depth
// and green layout always come from frame_, whatever the window's scale.
Surface Sdl2Platform::lock_work_area() {
  if (!window_) return {};
  return {frame_lock_work(frame_), frame_.pitch, frame_.info.width, frame_.info.height, frame_.info.depth,
          frame_.info.green_6bit};
}

// The rectangle must lie within the picture, since the direct path below computes an address in
// the front frame from it without a check.
bool Sdl2Platform::upload(const Rect& r) {
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  // The darkness ramp is applied to the uploaded pixels, so that the shown colours are the
  // ramp's exactly.
  if (frame_.info.depth != 32 || frame_.darkness != 0) {
    // Four bytes for each pixel, with no padding between rows: a rectangle of 100 by 20 needs 8000
    // bytes.
    staging_.resize(static_cast<std::size_t>(r.w) * r.h * 4);
    frame_rect_to_xrgb(frame_, r, staging_.data(), r.w * 4);
    return SDL_UpdateTexture(texture_, &dst, staging_.data(), r.w * 4) == 0;
  }
  // A 32-bit frame without darkness is uploaded straight from the front frame. With a pitch of
  // 2560, the rectangle at 10, 2 starts at byte 2 * 2560 + 10 * 4 = 5160; passing the whole pitch
  // lets SDL step from row to row.
  const std::uint8_t* src = &frame_.front[static_cast<std::size_t>(r.y) * frame_.pitch + r.x * frame_.info.bytes_per_pixel];
  return SDL_UpdateTexture(texture_, &dst, src, frame_.pitch) == 0;
}

void Sdl2Platform::upload_all() {
  if (!texture_) return;
  if (!upload({0, 0, frame_.info.width, frame_.info.height})) {
    report("Drawing error", false);
    redraw_request_ = true;
  }
  palette_dirty_ = false;
}

// Draws the whole texture each time, even after a small upload, because SDL does not keep the back
// buffer's contents after a present. The clear also blackens the bars around the picture.
void Sdl2Platform::render() {
  if (!renderer_ || !texture_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void Sdl2Platform::present_frame(const Rect* rects, int count, int origin_x, int origin_y) {
  if (!texture_) return;
  changed_.clear();
  frame_present(frame_, rects, count, origin_x, origin_y, changed_);
  if (palette_dirty_) {
    upload_all();  // new colours change every pixel of an 8-bit picture
  } else {
    for (const Rect& r : changed_) {
      if (!upload(r)) {
        report("Drawing error", false);
        redraw_request_ = true;
        // One failure is enough: the rest of the rectangles are skipped, the error is reported
        // once, and the game is asked to redraw.
        break;
      }
    }
  }
  render();
}

void Sdl2Platform::set_palette(const std::uint8_t* rgb, int first, int count) {
  if (!window_) return;
  frame_set_palette(frame_, rgb, first, count);
  // Nothing is uploaded yet. Several palette changes before the next present_frame thus cost one
  // full upload.
  palette_dirty_ = frame_.info.depth == 8;
}

void Sdl2Platform::set_darkness(int percent) {
  if (!texture_ || !hardware_darkness()) return;
  int level = std::clamp(percent, kMinDarkness, kMaxDarkness);
  // An unchanged level is skipped, as each change uploads the whole picture again. The new level
  // becomes visible with the next render.
  if (level == frame_.darkness) return;
  frame_.darkness = level;
  upload_all();
}

// Reads from the frame buffers in memory and not from the renderer, so window scaling and bars do
// not appear in the result.
bool Sdl2Platform::read_frame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
  if (!window_) return false;
  frame_to_rgb(frame_, rgb);
  width = frame_.info.width;
  height = frame_.info.height;
  return true;
}

void Sdl2Platform::clear_display() {
  if (!window_) return;
  frame_clear_front(frame_);
  upload_all();
  render();
}

// A streaming texture of the frame's own format: the renderer converts YUV and scales.
bool Sdl2Platform::show_film_frame(const FilmImage& image, const Rect& rect) {
  if (!renderer_ || image.width <= 0 || image.height <= 0) return false;
  const bool yuv = image.format == FilmImage::kYuv420;
  const Uint32 format = yuv ? SDL_PIXELFORMAT_IYUV : SDL_PIXELFORMAT_RGB888;
  // The texture is kept from frame to frame and made again only when the format or the size
  // changes.
  if (!film_texture_ || film_format_ != format || film_w_ != image.width || film_h_ != image.height) {
    if (film_texture_) SDL_DestroyTexture(film_texture_);
    film_texture_ = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, image.width, image.height);
    // film_texture_ is null now, so the next frame tries to create it again.
    if (!film_texture_) return false;
    SDL_SetTextureScaleMode(film_texture_, SDL_ScaleModeLinear);
    film_format_ = format;
    film_w_ = image.width;
    film_h_ = image.height;
  }
  int r;
  if (yuv) {
    // Full-range video uses the JPEG conversion, other video BT.601 with limited range. The mode
    // is a global SDL setting, so it is set for each frame.
    SDL_SetYUVConversionMode(image.full_range ? SDL_YUV_CONVERSION_JPEG : SDL_YUV_CONVERSION_BT601);
    r = SDL_UpdateYUVTexture(film_texture_, nullptr, image.planes[0], image.pitches[0], image.planes[1],
                             image.pitches[1], image.planes[2], image.pitches[2]);
  } else {
    r = SDL_UpdateTexture(film_texture_, nullptr, image.planes[0], image.pitches[0]);
  }
  if (r != 0) return false;
  // The rectangle is in picture coordinates, which SDL scales like the game's own picture.
  // texture_ is not touched, so the next render brings the game picture back.
  SDL_Rect dst{rect.x, rect.y, rect.w, rect.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, film_texture_, nullptr, &dst);
  SDL_RenderPresent(renderer_);
  return true;
}

}  // namespace

std::unique_ptr<Platform> make_sdl2_platform() { return std::make_unique<Sdl2Platform>(); }

}  // namespace vexa::platform
