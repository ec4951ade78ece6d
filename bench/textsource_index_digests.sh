#!/usr/bin/env bash
# Prints the SHA-256 of the "index.dat" that the text source writes for each of a set of texts:
# the fixture files of the tests, the fuzz seeds, generated edge texts (sentence ends and chunk
# limits on every read-buffer boundary a reader might use) and the benchmark's generated texts.
# Run it before and after a change of the text source and compare the two outputs.
#   bench/textsource_index_digests.sh build/bench/textsource_bench [largest-megabytes=200]
set -euo pipefail
bench=$(realpath "$1")
largest=${2:-200}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/textsource_digests-XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/in"
for f in "$source_dir"/tests/*/fixtures/* "$source_dir"/tests/*/*/fixtures/* "$source_dir"/tests/engine/fuzz/corpus/*; do
  [ -f "$f" ] && cp "$f" "$work/in/$(basename "$(dirname "$f")")_$(basename "$f" | tr ' ' _)"
done

python3 - "$work/in" <<'EOF'
import os, random, sys
out = sys.argv[1]
def put(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
put("empty", b"")
put("one_byte", b"a")
put("five_bytes", b"a. b.")
put("end_at_end", b"word.")
for n in (999, 1000, 1001, 1002, 1003, 2002, 3003):
    put("plain_%d" % n, b"a" * n)
# A sentence end just before, on and after each chunk limit and each power-of-two boundary.
for n in (1000, 1001, 1002, 4096, 65536, 131072, 262144, 1 << 20, 2 << 20):
    for d in range(-3, 4):
        at = n + d
        put("end_near_%d_%+d" % (n, d), b"x" * (at - 1) + b". " + b"y" * 1500 + b"!")
# Random texts over small alphabets, a little over 3 MiB, so every buffer size ends mid-chunk.
alphabets = {
    "dense": b"ab .!?\r\n",
    "sparse": b"a" * 60 + b". ",
    "controls": b"a\x00\x01\x1f \x20\x21.?!",
    "cyrillic": bytes(range(0xC0, 0x100)) + b" .",
    "oem": bytes(range(0x80, 0xB0)) + b" .!",
    "bytes": bytes(range(256)),
}
for name, alphabet in alphabets.items():
    for seed in (1, 2):
        rng = random.Random(seed)
        size = (3 << 20) + rng.randrange(1, 4096)
        put("random_%s_%d" % (name, seed), bytes(rng.choices(alphabet, k=size)))
EOF
for mb in 2 20 "$largest"; do
  "$bench" --write "$work/in/generated_${mb}mb" "$mb"
done

cd "$work/in"
for f in *; do
  mkdir -p "$work/open/$f"
  mv "$f" "$work/open/$f/text"
  "$bench" --open "$work/open/$f/text" >/dev/null
  printf '%s  %s\n' "$(sha256sum <"$work/open/$f/index.dat" | cut -d' ' -f1)" "$f"
done
