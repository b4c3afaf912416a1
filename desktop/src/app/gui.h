// What the application has of its window beyond the toolkit's own context: a repaint request
// that any thread may make, the texture loader, and this frame's key presses that the window
// takes before the toolkit sees them.
#pragma once

#include <memory>

#include "compute/figure_images.h"

namespace veltra {

// Asks the window for another frame. Safe from any thread, also after the window has closed
// (then it does nothing).
class Repaint {
 public:
  virtual ~Repaint() = default;
  virtual void request() = 0;
};
using RepaintHandle = std::shared_ptr<Repaint>;

// Key presses of this frame. The first three never reach the toolkit: Ctrl+K and Ctrl+Enter
// are the window's shortcuts, and Esc in a text field is the application's (the toolkit would
// revert the field's text): the search box empties itself, any other field is left with its
// text. Enter is only noted; the toolkit still sees it.
struct FrameKeys {
  bool ctrl_k = false;
  bool ctrl_enter = false;
  bool escape_in_text = false;
  bool enter = false;  // a press of Enter or keypad Enter, any modifiers, repeats included
};

struct GuiContext {
  RepaintHandle repaint;
  TextureLoader load_texture;  // main thread only
  FrameKeys keys;
  // Set during a frame to have the next one drawn soon although nothing happens (a spinner).
  bool animate = false;
  // Set during a frame that asked a field to take the keyboard focus: the toolkit gives it in
  // the next frame, whose typed text would be lost, so the window holds that frame's input.
  bool focus_asked = false;
  // Set to close the window after this frame.
  bool close = false;
};

}  // namespace veltra
