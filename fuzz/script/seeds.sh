#!/usr/bin/env bash
# Writes seed inputs for the script fuzzers: seeds.sh OUTDIR NORMAL_BUILD_DIR.
# Assembler seeds are small sources; interpreter seeds are their code blocks (vexa-asm output
# without the 7-byte record header).
set -euo pipefail
out=$1
build=$2
mkdir -p "$out/fuzz_script_asm" "$out/fuzz_script_run"
i=0
while IFS= read -r -d '' source; do
  i=$((i + 1))
  printf '%b' "$source" > "$out/fuzz_script_asm/seed$i.vasm"
  if [ -x "$build/vexa-asm" ]; then
    "$build/vexa-asm" "$out/fuzz_script_asm/seed$i.vasm" -o "$out/seed$i.rec"
    tail -c +8 "$out/seed$i.rec" > "$out/fuzz_script_run/seed$i"
    rm -f "$out/seed$i.rec"
  fi
done < <(printf '%s\0' \
  'push 1\npush 2\nadd\nset "x"\nend\n' \
  '.with_slots 1\non use\n  push "a"\n  OP_COPY_STRING\n  OP_POP\nend\non with "k"\nend\nend\n' \
  'loop:\npush "n"\nOP_POSTINC\npush 5\nOP_LT\njumpf out\nOP_YIELD\njump loop\nout:\nend\n' \
  'on init\n  push 2\n  OP_SLEEP\nend\npush 1\npush 0\npush 0\nOP_CURTAIN\nend\n' \
  'on key "F2"\nend\npush "door.3"\npush "open"\npush 4\nOP_SET_CLONE_VAR\nOP_POP\nend\n')
