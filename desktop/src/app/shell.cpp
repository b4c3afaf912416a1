#include "app/shell.h"

#include <algorithm>
#include <utility>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <sys/stat.h>

#include <SDL_opengl.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <stb_image_write.h>

#include "app/test_events.h"
#include "app/widgets.h"

// Last: it brings the X11 headers and their macros.
#include <SDL_syswm.h>

namespace veltra {

namespace {

// Frames drawn after any input: the toolkit settles hover, sizes and popups over a few frames.
constexpr int SETTLE_FRAMES = 3;
// Frames drawn for a worker's repaint request: the message taken, then the layout it changed.
constexpr int REPAINT_FRAMES = 2;
// Between frames while a page animates although nothing happens.
constexpr int ANIMATION_FRAME_MS = 33;
// The longest wait for an event while idle: SDL turns SIGTERM into a quit event only when it next
// looks for events, so a signal that lands after it last looked and before its wait blocks would
// wait for the next input to be seen.
constexpr int IDLE_WAIT_MS = 250;

// The clear colour: a dark grey at alpha 180 of 255.
constexpr float CLEAR_GREY = 12.0f / 255.0f;
constexpr float CLEAR_ALPHA = 180.0f / 255.0f;

bool set_and_not_empty(const char* value) { return value && *value; }

// The few GL entry points the shell calls itself, resolved by name.
struct GlFunctions {
  void(APIENTRY* viewport)(GLint, GLint, GLsizei, GLsizei) = nullptr;
  void(APIENTRY* clear_color)(GLfloat, GLfloat, GLfloat, GLfloat) = nullptr;
  void(APIENTRY* clear)(GLbitfield) = nullptr;
  void(APIENTRY* gen_textures)(GLsizei, GLuint*) = nullptr;
  void(APIENTRY* delete_textures)(GLsizei, const GLuint*) = nullptr;
  void(APIENTRY* bind_texture)(GLenum, GLuint) = nullptr;
  void(APIENTRY* tex_parameteri)(GLenum, GLenum, GLint) = nullptr;
  void(APIENTRY* pixel_storei)(GLenum, GLint) = nullptr;
  void(APIENTRY* tex_image_2d)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
  void(APIENTRY* get_integerv)(GLenum, GLint*) = nullptr;
  void(APIENTRY* read_pixels)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;

  bool load() {
    bool ok = true;
    auto get = [&](auto& f, const char* name) {
      f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(SDL_GL_GetProcAddress(name));
      ok = ok && f;
    };
    get(viewport, "glViewport");
    get(clear_color, "glClearColor");
    get(clear, "glClear");
    get(gen_textures, "glGenTextures");
    get(delete_textures, "glDeleteTextures");
    get(bind_texture, "glBindTexture");
    get(tex_parameteri, "glTexParameteri");
    get(pixel_storei, "glPixelStorei");
    get(tex_image_2d, "glTexImage2D");
    get(get_integerv, "glGetIntegerv");
    get(read_pixels, "glReadPixels");
    return ok;
  }
};

// Pushes a wake-up event into the loop's queue; once the window is gone it does nothing.
class SdlRepaint final : public Repaint {
 public:
  explicit SdlRepaint(Uint32 event_type) : event_type_(event_type) {}
  void request() override {
    std::lock_guard guard(lock_);
    if (closed_) return;
    SDL_Event event{};
    event.type = event_type_;
    SDL_PushEvent(&event);
  }
  void close() {
    std::lock_guard guard(lock_);
    closed_ = true;
  }

 private:
  std::mutex lock_;
  Uint32 event_type_;
  bool closed_ = false;
};

// Textures are freed on the main thread while the GL context lives; a handle that outlives the
// context frees nothing.
struct GlLife {
  GlFunctions gl;
  bool alive = true;
};

TextureLoader make_texture_loader(std::shared_ptr<GlLife> life) {
  return [life](const std::string&, const RgbaImage& image) -> TextureHandle {
    const GlFunctions& gl = life->gl;
    GLuint id = 0;
    gl.gen_textures(1, &id);
    GLint previous = 0;
    gl.get_integerv(GL_TEXTURE_BINDING_2D, &previous);
    gl.bind_texture(GL_TEXTURE_2D, id);
    gl.tex_parameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.tex_parameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl.tex_parameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.tex_parameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.pixel_storei(GL_UNPACK_ALIGNMENT, 1);
    gl.tex_image_2d(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width), static_cast<GLsizei>(image.height),
                    0, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    gl.bind_texture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    auto* texture = new GuiTexture{reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), image.width, image.height};
    return TextureHandle(texture, [life, id](const GuiTexture* t) {
      if (life->alive) life->gl.delete_textures(1, &id);
      delete t;
    });
  };
}

// The test hook's view of the window: the frame drawn last and what to report when idle.
struct TestView {
  bool on = false;
  bool reported = true;  // nothing new drawn since the last report
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // the last frame, rows from the top

  void read_frame(const GlFunctions& gl, int w, int h) {
    if (!test_shot_path() || w <= 0 || h <= 0) return;
    width = w;
    height = h;
    std::vector<uint8_t> bottom_up(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    gl.pixel_storei(GL_PACK_ALIGNMENT, 1);
    gl.read_pixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    pixels.resize(bottom_up.size());
    const size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
      std::copy_n(bottom_up.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(h - 1 - y) * row), row,
                  pixels.begin() + static_cast<ptrdiff_t>(static_cast<size_t>(y) * row));
    }
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  }

  void report(SDL_Window* window, const InputTally& input) {
    if (!on || reported) return;
    reported = true;
    auto number = [](float v) {
      char buffer[32];
      const auto r = std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::fixed, 1);
      return std::string(buffer, r.ptr);
    };
    for (const WidgetRect& w : recorded_widgets()) {
      test_event("widget " + number(w.min.x) + " " + number(w.min.y) + " " + number(w.max.x) + " " + number(w.max.y) +
                 " " + w.id);
      if (w.text) test_event("field " + w.id + (w.focused ? " focused " : " - ") + *w.text);
    }
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(window, &x, &y);
    SDL_GetWindowSize(window, &w, &h);
    test_event("window " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
               std::to_string(h));
    if (test_shot_path() && !pixels.empty()) {
      stbi_write_png(test_shot_path()->c_str(), width, height, 4, pixels.data(), width * 4);
    }
    test_event("input keys " + std::to_string(input.keys()) + " buttons " + std::to_string(input.buttons()) +
               " moves " + std::to_string(input.moves()));
    test_event("idle");
  }
};

bool is_enter(SDL_Keycode key) { return key == SDLK_RETURN || key == SDLK_KP_ENTER; }

// Ctrl, Shift, Alt and the logo keys: the modifiers the toolkit reads.
bool is_modifier(SDL_Scancode code) { return code >= SDL_SCANCODE_LCTRL && code <= SDL_SCANCODE_RGUI; }

// The modifier bit of a modifier key (KMOD_LCTRL for the left Ctrl, ...); 0 for another key.
Uint16 modifier_bit(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_LCTRL:
      return KMOD_LCTRL;
    case SDL_SCANCODE_RCTRL:
      return KMOD_RCTRL;
    case SDL_SCANCODE_LSHIFT:
      return KMOD_LSHIFT;
    case SDL_SCANCODE_RSHIFT:
      return KMOD_RSHIFT;
    case SDL_SCANCODE_LALT:
      return KMOD_LALT;
    case SDL_SCANCODE_RALT:
      return KMOD_RALT;
    case SDL_SCANCODE_LGUI:
      return KMOD_LGUI;
    case SDL_SCANCODE_RGUI:
      return KMOD_RGUI;
    default:
      return 0;
  }
}

// The user's session bus where the D-Bus library looks for one when no address is given.
bool runtime_bus_exists() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!set_and_not_empty(runtime)) return false;
  struct stat info {};
  return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// The X server's key event behind an SDL_SYSWMEVENT, which SDL sends just before its own reading
// of the same event.
std::optional<RawKey> raw_key(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return std::nullopt;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (event.syswm.msg->subsystem != SDL_SYSWM_X11) return std::nullopt;
  const XEvent& x = event.syswm.msg->msg.x11.event;
  if (x.type != KeyPress && x.type != KeyRelease) return std::nullopt;
  return RawKey{x.type == KeyPress, x.xkey.keycode};
#else
  return std::nullopt;
#endif
}

// The X server's mouse button press or release behind an SDL_SYSWMEVENT (the wheel's notches
// are buttons too, whose releases SDL passes over).
bool raw_button(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || !event.syswm.msg) return false;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const int type = event.syswm.msg->msg.x11.event.type;
  return type == ButtonPress || type == ButtonRelease;
#else
  return false;
#endif
}

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  ~Window() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

// An OpenGL 3.0 context, else 3.2 core (where the driver offers compatibility contexts only up
// to 3.0 or none at all).
SDL_GLContext create_gl_context(SDL_Window* window, const char** glsl) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
  if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
    *glsl = "#version 130";
    return context;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  *glsl = "#version 150";
  return SDL_GL_CreateContext(window);
}

void set_icon(SDL_Window* window, const RgbaImage& icon) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(icon.pixels.data()), static_cast<int>(icon.width), static_cast<int>(icon.height), 32,
      static_cast<int>(icon.width * 4), SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

SDL_Rect first_window_rect(const SDL_Rect& usable, const WindowOptions& options, const FrameBorders& frame) {
  // Along one axis: the size within the room the frame leaves, and where it starts.
  auto fit = [](int wanted, int least, int start, int room, int before, int after, int& at) {
    const int most = room - before - after;
    const int size = std::max(std::min(wanted, most), least);
    at = size <= most ? start + before + (most - size) / 2 : start + std::clamp(room - size, 0, before);
    return size;
  };
  SDL_Rect place{};
  place.w = fit(options.width, options.min_width, usable.x, usable.w, frame.left, frame.right, place.x);
  place.h = fit(options.height, options.min_height, usable.y, usable.h, frame.top, frame.bottom, place.y);
  return place;
}

std::optional<SDL_Rect> refit_window_rect(const SDL_Rect& usable, const SDL_Rect& window, const WindowOptions& options,
                                          const FrameBorders& frame) {
  const bool fits = window.x - frame.left >= usable.x && window.y - frame.top >= usable.y &&
                    window.x + window.w + frame.right <= usable.x + usable.w &&
                    window.y + window.h + frame.bottom <= usable.y + usable.h;
  if (fits) return std::nullopt;
  return first_window_rect(usable, options, frame);
}

std::optional<std::string_view> choose_video_driver(const char* wayland_display, const char* wayland_socket,
                                                    const char* display) {
  if (set_and_not_empty(wayland_display) || set_and_not_empty(wayland_socket)) return "wayland";
  if (set_and_not_empty(display)) return "x11";
  return std::nullopt;
}

bool FrameInput::admit(const SDL_Event& event) {
  const bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
  const bool button = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
  const SDL_Scancode code = key ? event.key.keysym.scancode : SDL_SCANCODE_UNKNOWN;
  const bool modifier = key && is_modifier(code);
  // A key that repeats while held was pressed before: no change.
  const bool key_change = key && !(event.type == SDL_KEYDOWN && event.key.repeat);
  const Uint32 button_bit = button ? SDL_BUTTON(event.button.button) : 0;
  const bool again = (key_change && std::ranges::find(changed_, code) != changed_.end()) ||
                     (button_bit & buttons_changed_) != 0;
  const bool late_modifier = modifier && key_pressed_;
  const bool focus = event.type == SDL_MOUSEBUTTONDOWN || moves_focus(event);
  if (!held_.empty() || again || late_modifier || (focus && took_input_) || closed_ || quiet_) {
    held_.push_back(event);
    return false;
  }
  if (key_change) changed_.push_back(code);
  buttons_changed_ |= button_bit;
  if (event.type == SDL_KEYDOWN && !modifier) {
    key_pressed_ = key_pressed_ || key_change;
    took_input_ = true;
    tabbed_ = tabbed_ || event.key.keysym.sym == SDLK_TAB;
  }
  took_input_ = took_input_ || event.type == SDL_TEXTINPUT || event.type == SDL_MOUSEBUTTONDOWN;
  if (focus) closed_ = true;
  return true;
}

std::vector<SDL_Scancode> FrameInput::let_go() const {
  std::vector<SDL_Scancode> keys;
  std::vector<SDL_Scancode> pressed_later;
  for (const SDL_Event& e : held_) {
    if (e.type == SDL_KEYDOWN) pressed_later.push_back(e.key.keysym.scancode);
    if (e.type != SDL_KEYUP) continue;
    const SDL_Scancode code = e.key.keysym.scancode;
    // Pressed in this frame, the toolkit must see it down once.
    if (std::ranges::find(changed_, code) != changed_.end()) continue;
    if (std::ranges::find(pressed_later, code) != pressed_later.end()) continue;
    if (std::ranges::find(keys, code) == keys.end()) keys.push_back(code);
  }
  return keys;
}

std::vector<SDL_Event> FrameInput::next_frame(bool focus_asked) {
  changed_.clear();
  buttons_changed_ = 0;
  key_pressed_ = false;
  took_input_ = false;
  closed_ = false;
  // The toolkit moves the focus after Tab in the frame that follows it.
  quiet_ = focus_asked || tabbed_;
  tabbed_ = false;
  return std::exchange(held_, {});
}

void KeyStream::raw(const RawKey& key, std::vector<SDL_Event>& out) {
  // Another raw event came first: SDL read nothing of the release before it.
  if (released_) put_back_release(0, out);
  pressed_.reset();
  if (key.press) {
    pressed_ = key.keycode;
  } else {
    released_ = key.keycode;
  }
}

void KeyStream::event(const SDL_Event& event, std::vector<SDL_Event>& out) {
  SDL_Event e = event;
  if (released_) {
    if (e.type == SDL_KEYUP) {
      released_.reset();
    } else {
      put_back_release(e.common.timestamp, out);
    }
  }
  const bool key = e.type == SDL_KEYDOWN || e.type == SDL_KEYUP;
  if (e.type == SDL_KEYDOWN && pressed_) {
    const unsigned keycode = *pressed_;
    auto known = std::ranges::find(keys_, keycode, &Key::keycode);
    if (known == keys_.end()) {
      keys_.push_back({keycode, e.key});
    } else {
      known->press = e.key;
    }
    if (auto dropped = std::ranges::find(dropped_, keycode); dropped != dropped_.end()) {
      dropped_.erase(dropped);
      e.key.repeat = 0;  // pressed again after its release
      stale_modifiers_ &= static_cast<Uint16>(~modifier_bit(e.key.keysym.scancode));
    }
  }
  pressed_.reset();
  if (e.type == SDL_KEYUP) stale_modifiers_ &= static_cast<Uint16>(~modifier_bit(e.key.keysym.scancode));
  if (key) {
    e.key.keysym.mod &= static_cast<Uint16>(~stale_modifiers_);
    modifiers_ = e.key.keysym.mod;
  }
  out.push_back(e);
}

void KeyStream::put_back_release(Uint32 timestamp, std::vector<SDL_Event>& out) {
  const unsigned keycode = *released_;
  released_.reset();
  auto known = std::ranges::find(keys_, keycode, &Key::keycode);
  // A key pressed before the window had the keyboard: SDL's next press of it stays a repeat.
  if (known == keys_.end()) return;
  SDL_Event up{};
  up.key = known->press;
  up.key.type = SDL_KEYUP;
  up.key.state = SDL_RELEASED;
  up.key.repeat = 0;
  if (timestamp != 0) up.key.timestamp = timestamp;
  const Uint16 bit = modifier_bit(up.key.keysym.scancode);
  stale_modifiers_ |= bit;
  up.key.keysym.mod = static_cast<Uint16>(modifiers_ & ~stale_modifiers_);
  modifiers_ = up.key.keysym.mod;
  if (std::ranges::find(dropped_, keycode) == dropped_.end()) dropped_.push_back(keycode);
  out.push_back(up);
}

void InputTally::key(const RawKey& key) {
  const auto down = std::ranges::find(down_, key.keycode);
  if (key.press) {
    if (down != down_.end()) return;
    down_.push_back(key.keycode);
  } else {
    if (down == down_.end()) return;
    down_.erase(down);
  }
  ++keys_;
}

void PointerInput::take(const SDL_Event& event) {
  auto place = [&](Sint32 x, Sint32 y) {
    x_ = static_cast<float>(x);
    y_ = static_cast<float>(y);
    known_ = true;
    outside_ = false;
  };
  switch (event.type) {
    case SDL_MOUSEMOTION:
      place(event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      place(event.button.x, event.button.y);
      const Uint8 b = event.button.button;
      const int index = b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (index >= 0) down_[index] = event.type == SDL_MOUSEBUTTONDOWN;
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) outside_ = true;
      break;
    default:
      break;
  }
}

void PointerInput::apply(ImGuiIO& io) const {
  if (!known_) return;
  // A drag goes on outside the window; a pointer that left it otherwise hovers nothing.
  const bool held = down_[0] || down_[1] || down_[2];
  io.MousePos = outside_ && !held ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(x_, y_);
  for (int i = 0; i < 3; ++i) io.MouseDown[i] = down_[i];
}

bool moves_focus(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Keycode key = event.key.keysym.sym;
  const Uint16 mod = event.key.keysym.mod;
  const bool command = (mod & KMOD_CTRL) && !(mod & KMOD_ALT);
  return (command && key == SDLK_k) || key == SDLK_TAB || is_enter(key) || key == SDLK_ESCAPE;
}

void take_modifiers(const SDL_Event& event, ImGuiIO& io) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
  const Uint16 mod = event.key.keysym.mod;
  io.KeyShift = (mod & KMOD_SHIFT) != 0;
  io.KeyCtrl = (mod & KMOD_CTRL) != 0;
  io.KeyAlt = (mod & KMOD_ALT) != 0;
  io.KeySuper = (mod & KMOD_GUI) != 0;
}

std::optional<std::string> session_bus_override(const char* address, bool runtime_bus) {
  if (set_and_not_empty(address) || runtime_bus) return std::nullopt;
  // Not an address the D-Bus library knows: connecting fails without trying anything.
  return "disabled:";
}

bool take_window_key(const SDL_Event& event, bool text_field_active, FrameKeys& keys) {
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Keycode key = event.key.keysym.sym;
  const Uint16 mod = event.key.keysym.mod;
  const bool command = (mod & KMOD_CTRL) && !(mod & KMOD_ALT);
  if (command && key == SDLK_k) {
    keys.ctrl_k = true;
    return true;
  }
  if (command && is_enter(key)) {
    keys.ctrl_enter = true;
    return true;
  }
  if (is_enter(key)) {
    keys.enter = true;
    return false;
  }
  if (key == SDLK_ESCAPE && text_field_active) {
    keys.escape_in_text = true;
    return true;
  }
  return false;
}

std::optional<std::string> run_window(const WindowOptions& options, const AppCreator& create) {
  const std::optional<std::string_view> driver =
      choose_video_driver(std::getenv("WAYLAND_DISPLAY"), std::getenv("WAYLAND_SOCKET"), std::getenv("DISPLAY"));
  if (!driver) return "no display to connect to (neither WAYLAND_DISPLAY nor DISPLAY is set)";

  // Nothing on disk: the GL drivers keep no shader cache. Nothing started beside the program:
  // SDL's D-Bus support would have the D-Bus library launch a session bus when none is given.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  setenv("__GL_SHADER_DISK_CACHE", "0", 1);
  if (const std::optional<std::string> bus =
          session_bus_override(std::getenv("DBUS_SESSION_BUS_ADDRESS"), runtime_bus_exists())) {
    setenv("DBUS_SESSION_BUS_ADDRESS", bus->c_str(), 1);
  }
  // The desktop knows the window by the application id.
  setenv("SDL_VIDEO_X11_WMCLASS", options.app_id.c_str(), 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.app_id.c_str(), 1);
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(*driver).c_str());
  SDL_SetHint(SDL_HINT_APP_NAME, options.title.c_str());
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

  // Baking the fonts takes about as long as starting the display and the GL driver: both at once.
  std::unique_ptr<ImFontAtlas> atlas;
  std::thread baking;
  if (options.prepare_fonts) {
    atlas = std::make_unique<ImFontAtlas>();
    baking = std::thread([&] {
      options.prepare_fonts(*atlas);
      unsigned char* pixels = nullptr;
      int width = 0;
      int height = 0;
      atlas->GetTexDataAsRGBA32(&pixels, &width, &height);
    });
  }
  struct JoinBaking {
    std::thread& thread;
    ~JoinBaking() {
      if (thread.joinable()) thread.join();
    }
  } join_baking{baking};

  if (SDL_Init(SDL_INIT_VIDEO) != 0) return std::string("the display could not be used: ") + SDL_GetError();
  Window w;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  // The first size fits the screen the window opens on (the display SDL centres windows on).
  SDL_Rect usable{0, 0, options.width, options.height};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  const SDL_Rect place = first_window_rect(usable, options, ROOM_FOR_A_FRAME);
  w.window = SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.w, place.h,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!w.window) return std::string("the window could not be made: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(w.window, options.min_width, options.min_height);
  if (options.icon) set_icon(w.window, *options.icon);
  const char* glsl = nullptr;
  w.context = create_gl_context(w.window, &glsl);
  if (!w.context) return std::string("no OpenGL 3 context: ") + SDL_GetError();
  SDL_GL_MakeCurrent(w.window, w.context);
  SDL_GL_SetSwapInterval(1);
  auto life = std::make_shared<GlLife>();
  if (!life->gl.load()) return "the OpenGL driver lacks a basic entry point";

  const Uint32 wake_event = SDL_RegisterEvents(1);
  if (wake_event == static_cast<Uint32>(-1)) return "no event type is left for repaint requests";
  auto repaint = std::make_shared<SdlRepaint>(wake_event);

  IMGUI_CHECKVERSION();
  if (baking.joinable()) baking.join();
  ImGui::CreateContext(atlas.get());
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is saved between runs
  io.LogFilename = nullptr;
  io.ConfigInputTextCursorBlink = false;  // a blinking caret would keep an idle window drawing
  ImGui_ImplSDL2_InitForOpenGL(w.window, w.context);
  ImGui_ImplOpenGL3_Init(glsl);

  GuiContext gui;
  gui.repaint = repaint;
  gui.load_texture = make_texture_loader(life);
  TestView test_view;
  test_view.on = test_events_on();
  record_widgets(test_view.on);
  std::unique_ptr<WindowApp> app = create(gui);

  // A window manager frames the window after it is shown and reports the frame's size some time
  // later: the first window event that finds it known fits frame and window into the usable area
  // once. Until then (and always without a window manager) the frame counts as none.
  bool frame_known = false;
  auto fit_frame = [&] {
    FrameBorders frame;
    if (SDL_GetWindowBordersSize(w.window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return;
    if (frame.top == 0 && frame.left == 0 && frame.bottom == 0 && frame.right == 0) return;
    frame_known = true;
    const int display = std::max(SDL_GetWindowDisplayIndex(w.window), 0);
    SDL_Rect area = usable;
    if (SDL_GetDisplayUsableBounds(display, &area) != 0) SDL_GetDisplayBounds(display, &area);
    SDL_Rect now{};
    SDL_GetWindowPosition(w.window, &now.x, &now.y);
    SDL_GetWindowSize(w.window, &now.w, &now.h);
    if (const std::optional<SDL_Rect> fitted = refit_window_rect(area, now, options, frame)) {
      SDL_SetWindowSize(w.window, fitted->w, fitted->h);
      SDL_SetWindowPosition(w.window, fitted->x, fitted->y);
    }
  };

  int settle = SETTLE_FRAMES;
  PointerInput pointer;
  bool animate = false;
  bool quit = false;
  bool first_frame = true;
  auto handle = [&](const SDL_Event& event) {
    if (event.type == SDL_QUIT ||
        (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
      quit = true;
      return;
    }
    if (event.type == SDL_WINDOWEVENT && !frame_known &&
        (event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_EXPOSED ||
         event.window.event == SDL_WINDOWEVENT_MOVED)) {
      fit_frame();
    }
    if (event.type == wake_event) {
      settle = std::max(settle, REPAINT_FRAMES);
      return;
    }
    settle = SETTLE_FRAMES;
    if (take_window_key(event, io.WantTextInput, gui.keys)) return;
    ImGui_ImplSDL2_ProcessEvent(&event);
    take_modifiers(event, io);
  };

  FrameInput input;
  auto offer = [&](const SDL_Event& event) {
    if (!input.admit(event)) return;
    pointer.take(event);
    handle(event);
  };
  // The X server's key events come along (X11 only), to put back the releases SDL drops.
  if (*driver == "x11") SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  KeyStream keys;
  InputTally tally;
  std::vector<SDL_Event> taken;
  // One event from the queue: false for the X server's own other than input, which alone draws no
  // frame. Its input does, so that a frame, and an idle report, follows whatever it counted.
  auto take = [&](const SDL_Event& event) {
    taken.clear();
    bool wakes = true;
    if (const std::optional<RawKey> raw = raw_key(event)) {
      tally.key(*raw);
      keys.raw(*raw, taken);
    } else if (raw_button(event)) {
      tally.button();
    } else if (event.type != SDL_SYSWMEVENT) {
      if (event.type == SDL_MOUSEMOTION) tally.move();
      keys.event(event, taken);
    } else {
      wakes = false;
    }
    for (const SDL_Event& e : taken) offer(e);
    return wakes;
  };
  const std::chrono::milliseconds least_frame_time = test_frame_time();

  while (!quit) {
    for (const SDL_Event& held : input.next_frame(std::exchange(gui.focus_asked, false))) offer(held);
    SDL_Event event;
    if (settle == 0 && !input.holding()) {
      if (!animate) test_view.report(w.window, tally);
      bool woke = false;
      while (!woke) {
        const bool got = SDL_WaitEventTimeout(&event, animate ? ANIMATION_FRAME_MS : IDLE_WAIT_MS) != 0;
        if (!got && animate) break;
        woke = got && take(event);
      }
      settle = std::max(settle, 1);
    }
    while (SDL_PollEvent(&event)) take(event);
    if (quit) break;

    const auto frame_start = std::chrono::steady_clock::now();
    for (SDL_Scancode code : input.let_go()) io.KeysDown[code] = false;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    pointer.apply(io);
    ImGui::NewFrame();
    gui.animate = false;
    app->update(gui);
    ImGui::Render();
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(w.window, &width, &height);
    life->gl.viewport(0, 0, width, height);
    life->gl.clear_color(CLEAR_GREY, CLEAR_GREY, CLEAR_GREY, CLEAR_ALPHA);
    life->gl.clear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    if (test_view.on) {
      test_view.read_frame(life->gl, width, height);
      test_view.reported = false;
    }
    SDL_GL_SwapWindow(w.window);
    if (least_frame_time.count() > 0) std::this_thread::sleep_until(frame_start + least_frame_time);
    gui.keys = FrameKeys{};
    animate = gui.animate;
    --settle;
    if (first_frame) {
      first_frame = false;
      test_event("first-frame " + std::to_string(milliseconds_since_launch()) + " ms");
      if (test_exit() == TestExit::after_first_frame) gui.close = true;
    }
    if (gui.close) quit = true;
  }

  repaint->close();
  app.reset();  // its textures go while the context lives
  life->alive = false;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  atlas.reset();
  return std::nullopt;
}

}  // namespace veltra
