#!/usr/bin/env bash
# Writes seed inputs for the script fuzzers: seeds.sh OUTDIR NORMAL_BUILD_DIR.
# Assembler seeds are small sources; interpreter seeds are their code blocks (vexa-asm output
# without the 7-byte record header).
set -euo pipefail
out=$1
build=$2
mkdir -p "$out/fuzz_script_asm" "$out/fuzz_script_run" "$out/fuzz_script_run_twins"
i=0
while IFS= read -r -d '' source; do
  i=$((i + 1))
  printf '%b' "$source" > "$out/fuzz_script_asm/seed$i.vasm"
  if [ -x "$build/vexa-asm" ]; then
    "$build/vexa-asm" "$out/fuzz_script_asm/seed$i.vasm" -o "$out/seed$i.rec"
    tail -c +8 "$out/seed$i.rec" > "$out/fuzz_script_run/seed$i"
    cp "$out/fuzz_script_run/seed$i" "$out/fuzz_script_run_twins/seed$i"
    rm -f "$out/seed$i.rec"
  fi
done < <(printf '%s\0' \
  'push 1\npush 2\nadd\nset "x"\nend\n' \
  '.with_slots 1\non use\n  push "a"\n  OP_COPY_STRING\n  OP_POP\nend\non with "k"\nend\nend\n' \
  'loop:\npush "n"\nOP_POSTINC\npush 5\nOP_LT\njumpf out\nOP_YIELD\njump loop\nout:\nend\n' \
  'on init\n  push 2\n  OP_SLEEP\nend\npush 1\npush 0\npush 0\nOP_CURTAIN\nend\n' \
  'on key "F2"\nend\npush "door.3"\npush "open"\npush 4\nOP_SET_CLONE_VAR\nOP_POP\nend\n')

# Compiler seeds: small valid sources of the script language.
mkdir -p "$out/fuzz_script_compile"
i=0
while IFS= read -r -d '' source; do
  i=$((i + 1))
  printf '%b' "$source" > "$out/fuzz_script_compile/seed$i.vs"
done < <(printf '%s\0' \
  'const N = 3;\nobject lamp {\n  set_picture("spr_lamp");\n  on use { n = 0; while (n < N) { n++; if (n == 2) continue; } }\n}\n' \
  'screen main {\n  add_object("lamp");\n  on key F1 { quit(); }\n  on with key { tell("t", -1); }\n}\n' \
  'object o { my.open = !my.open; x = (a += 2) * -b % 7 << 1; choice = select("menu"); return; }\n' \
  'object p { start_animation("flame", loop: true, pos: (1, 2), volume: (50, -10)); on trap "spot" { yield; } }\n')
