// SDL scan codes (USB usage positions) to PC set-1 scan codes; keys of the extended set give
// their code without the E0 prefix, as the engine reads only the low 8 bits.
#include "platform/sdl2/sdl2_keys.h"

namespace vexa::platform {

// Translates SDL key positions by two separate, stateless lookups: this one gives the set-1 code
// of a key, and control_character gives the control character it types, if any. A key can have
// both, as Return gives 28 here and 13 there. Both answer 0 when they have nothing for the key.
// Several keys share a code here, such as the two Enter keys, so the result cannot be turned back
// into one SDL key.
int set1_scan_code(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_1: return 2;
    case SDL_SCANCODE_2: return 3;
    case SDL_SCANCODE_3: return 4;
    case SDL_SCANCODE_4: return 5;
    case SDL_SCANCODE_5: return 6;
    case SDL_SCANCODE_6: return 7;
    case SDL_SCANCODE_7: return 8;
    case SDL_SCANCODE_8: return 9;
    case SDL_SCANCODE_9: return 10;
    // The 0 key follows 9 because codes run along the keyboard row, not by digit value.
    case SDL_SCANCODE_0: return 11;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_Q: return 16;
    case SDL_SCANCODE_W: return 17;
    case SDL_SCANCODE_E: return 18;
    case SDL_SCANCODE_R: return 19;
    case SDL_SCANCODE_T: return 20;
    case SDL_SCANCODE_Y: return 21;
    case SDL_SCANCODE_U: return 22;
    case SDL_SCANCODE_I: return 23;
    case SDL_SCANCODE_O: return 24;
    case SDL_SCANCODE_P: return 25;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_RETURN: return 28;
    case SDL_SCANCODE_KP_ENTER: return 28;
    case SDL_SCANCODE_LCTRL: return 29;
    // Left and right Ctrl become the same code, as do the two Alt keys below; the two Shift keys
    // stay apart as 42 and 54.
    case SDL_SCANCODE_RCTRL: return 29;
    case SDL_SCANCODE_A: return 30;
    case SDL_SCANCODE_S: return 31;
    case SDL_SCANCODE_D: return 32;
    case SDL_SCANCODE_F: return 33;
    case SDL_SCANCODE_G: return 34;
    case SDL_SCANCODE_H: return 35;
    case SDL_SCANCODE_J: return 36;
    case SDL_SCANCODE_K: return 37;
    case SDL_SCANCODE_L: return 38;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_BACKSLASH: return 43;
    // The key beside Enter on ISO keyboards takes the code of the ANSI backslash key.
    case SDL_SCANCODE_NONUSHASH: return 43;
    case SDL_SCANCODE_Z: return 44;
    case SDL_SCANCODE_X: return 45;
    case SDL_SCANCODE_C: return 46;
    case SDL_SCANCODE_V: return 47;
    case SDL_SCANCODE_B: return 48;
    case SDL_SCANCODE_N: return 49;
    case SDL_SCANCODE_M: return 50;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: return 53;
    case SDL_SCANCODE_KP_DIVIDE: return 53;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    // Print Screen and the keypad multiply key cannot be told apart by the caller.
    case SDL_SCANCODE_PRINTSCREEN: return 55;
    case SDL_SCANCODE_LALT: return 56;
    case SDL_SCANCODE_RALT: return 56;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    case SDL_SCANCODE_F1: return 59;
    case SDL_SCANCODE_F2: return 60;
    case SDL_SCANCODE_F3: return 61;
    case SDL_SCANCODE_F4: return 62;
    case SDL_SCANCODE_F5: return 63;
    case SDL_SCANCODE_F6: return 64;
    case SDL_SCANCODE_F7: return 65;
    case SDL_SCANCODE_F8: return 66;
    case SDL_SCANCODE_F9: return 67;
    case SDL_SCANCODE_F10: return 68;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
    case SDL_SCANCODE_SCROLLLOCK: return 70;
    // From here to 83 the navigation keys share codes with the keypad keys that carry the same
    // functions, so Home and keypad 7 both give 71, whatever the Num Lock state.
    case SDL_SCANCODE_HOME: return 71;
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_UP: return 72;
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_PAGEUP: return 73;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_MINUS: return 74;
    case SDL_SCANCODE_LEFT: return 75;
    case SDL_SCANCODE_KP_4: return 75;
    // Keypad 5 has no navigation twin, so 76 stands for this key alone.
    case SDL_SCANCODE_KP_5: return 76;
    case SDL_SCANCODE_RIGHT: return 77;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_PLUS: return 78;
    case SDL_SCANCODE_END: return 79;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_DOWN: return 80;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_PAGEDOWN: return 81;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_INSERT: return 82;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_DELETE: return 83;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    // The extra key beside left Shift on ISO keyboards; the codes skip from 83 to 86, and 84 and
    // 85 are not returned.
    case SDL_SCANCODE_NONUSBACKSLASH: return 86;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    // No listed key has code 0, so it can mean that the key is not mapped.
    default: return 0;
  }
}

// The named keys are settled first and ignore ctrl, so Ctrl+Enter still gives 13.
int control_character(SDL_Scancode code, bool ctrl) {
  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_ESCAPE: return 27;
    case SDL_SCANCODE_TAB: return 9;
    default: break;
  }
  // SDL numbers the letters A to Z without gaps, so the distance from A is the alphabet position:
  // Ctrl+C is 1 + 2 = 3 and Ctrl+Z is 1 + 25 = 26. Scan codes name positions, so the letter is
  // that of the US layout, whatever the user's layout prints there.
  if (ctrl && code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return 1 + (code - SDL_SCANCODE_A);  // Ctrl+A .. Ctrl+Z as control characters
  return 0;
}

}  // namespace vexa::platform
