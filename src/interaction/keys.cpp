// Key translation: scan codes and typed characters become the key code, with the caron and
// acute dead keys composed and the character moved into the game's text encoding.
#include "interaction/input.h"

#include "graphics/font.h"

namespace vexa::interaction {

namespace {

struct Composition {
  char base;
  std::uint8_t result;
};
constexpr Composition kCaron[] = {
    {'C', 200}, {'D', 207}, {'E', 204}, {'N', 210}, {'O', 212}, {'R', 216}, {'S', 138},
    {'T', 141}, {'U', 217}, {'Z', 142}, {'c', 232}, {'d', 239}, {'e', 236}, {'n', 242},
    {'o', 244}, {'r', 248}, {'s', 154}, {'t', 157}, {'u', 249}, {'z', 158}};
constexpr Composition kAcute[] = {
    {'A', 193}, {'E', 201}, {'I', 205}, {'L', 197}, {'O', 211}, {'U', 218}, {'Y', 221},
    {'a', 225}, {'e', 233}, {'i', 237}, {'l', 229}, {'o', 243}, {'u', 250}, {'y', 253}};

template <std::size_t N>
int lookup(const Composition (&table)[N], int c) {
  for (const Composition& k : table)
    if (k.base == c) return k.result;
  return -1;
}

// Modifier keys give no key code; these keys give their scan code without a character.
bool is_modifier(int s) { return s == 29 || s == 42 || s == 54 || s == 58; }
bool is_function_or_move(int s) {
  return (s >= 59 && s <= 68) || s == 71 || s == 72 || s == 73 || s == 75 || s == 77 ||
         (s >= 79 && s <= 83) || s == 87 || s == 88;
}

}  // namespace

void build_keyboard_charset(int charset_option, std::uint8_t out[kCharsetTableSize]) {
  for (int i = 0; i < kCharsetTableSize; ++i) out[i] = static_cast<std::uint8_t>(128 + i);
  if (charset_option != 1250) return;
  // Inverse of the font map; where a Windows-1250 character is reached both by a mapped game
  // character and by the identity above 169, the mapped one wins.
  for (int g = 0; g < graphics::kCharMap1250Size; ++g)
    out[graphics::kCharMap1250[g] - 128] = static_cast<std::uint8_t>(128 + g);
}

int compose_dead_key(bool caron, bool acute, int c) {
  int r = -1;
  if (caron) r = lookup(kCaron, c);
  if (r < 0 && acute) r = lookup(kAcute, c);
  return r < 0 ? c : r;
}

void translate_key(InputState& in, int scan_code, int character) {
  const int s = scan_code & 0xFF;
  in.current_key = s;
  if (character == 1 || character < 0 || character > 255) character = 0;
  if (s == kScanDeadKey && (character == kCharCaron || character == kCharAcute)) {
    (character == kCharCaron ? in.dead_caron : in.dead_acute) = true;
    return;
  }
  if (is_modifier(s)) {
    in.key_code = 0;
  } else if (is_function_or_move(s)) {
    in.key_code = s * 256;
  } else {
    int c = character;
    if (in.dead_caron || in.dead_acute) {
      c = compose_dead_key(in.dead_caron, in.dead_acute, c);
      in.dead_caron = in.dead_acute = false;
    }
    if (c >= 128) c = in.charset[c - 128];
    in.key_code = s * 256 + c;
  }
  if (!(s & 0x80)) run_node(in, in.keyboard_root);
}

}  // namespace vexa::interaction
