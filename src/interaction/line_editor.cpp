// The line editor: typed keys reach it as editor-key events while the keyboard handler is
// removed; the first key replaces a proposed text, later keys edit it, Enter or Escape end it.
#include "interaction/input.h"

#include <cstring>

namespace vexa::interaction {

namespace {

// The next character of the key code: a key without a character gives 0 first, then its scan
// code on the next read. False when no key waits.
bool editor_read(InputState& in, int& c) {
  if (in.pending_scan >= 0) {
    c = in.pending_scan;
    in.pending_scan = -1;
    return true;
  }
  int code = take_key_code(in);
  if (code == 0) return false;
  c = code & 0xFF;
  if (c == 0) in.pending_scan = (code >> 8) & 0xFF;
  return true;
}

void put_caret(LineEditor& ed) {
  ed.text[ed.length] = static_cast<char>(kCaretCharacter);
  ed.text[ed.length + 1] = 0;
}

void editor_event(InputState& in, const QueuedEvent& event, void*) {
  if (event.type != kEventEditorKey) return;
  LineEditor& ed = in.editor;
  int c;
  while (editor_read(in, c)) {
    if (c == 0) {
      editor_read(in, c);  // the scan code of a key without a character: ignored
      put_caret(ed);
      ed.first_key = false;
      continue;
    }
    if (c == 27 || c == 13) {
      if (c == 27) ed.length = 0;
      ed.text[ed.length] = 0;
      ed.active = false;
      in.keyboard_installed = true;
      in.event = ed.saved_event;
      post_event(in, kEventTextDone, 0, 0, 0);
      return;
    }
    if (ed.first_key) ed.length = 0;
    if (c == 8) {
      if (ed.length > 0) --ed.length;
    } else if (ed.length < kMaxTextLength) {
      ed.text[ed.length++] = static_cast<char>(c);
    }
    put_caret(ed);
    ed.first_key = false;
  }
}

}  // namespace

void start_text_input(InputState& in) {
  LineEditor& ed = in.editor;
  in.keyboard_installed = false;
  ed.text[kTextBufferSize - 1] = 0;
  ed.length = static_cast<int>(strnlen(ed.text, kMaxTextLength));
  // A caret left by an earlier start is not part of the text.
  while (ed.length > 0 && ed.text[ed.length - 1] == kCaretCharacter) --ed.length;
  std::memset(ed.text + ed.length, 0, kTextBufferSize - ed.length);
  ed.text[ed.length] = static_cast<char>(kCaretCharacter);
  // Starting again while editing keeps the callback saved at the first start.
  if (!ed.active) ed.saved_event = in.event;
  ed.active = true;
  in.event = {editor_event, nullptr};
  ed.first_key = true;
  in.pending_scan = -1;
}

char* text_buffer(InputState& in) { return in.editor.text; }

void delete_last_char(InputState& in) {
  LineEditor& ed = in.editor;
  if (!ed.active) ed.length = static_cast<int>(strnlen(ed.text, kMaxTextLength));
  if (ed.length == 0) return;
  --ed.length;
  if (ed.active)
    put_caret(ed);
  else
    ed.text[ed.length] = 0;
}

}  // namespace vexa::interaction
