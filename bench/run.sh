#!/usr/bin/env bash
# Measures build, extraction and update speed and memory on a generated
# disc image of about 650 MB, and prints a table of ratios.
#   bench/run.sh [SIZE_MB]     (default 650; the work folder needs ~3x that)
set -euo pipefail
cd "$(dirname "$0")/.."
size_mb=${1:-650}
source scripts/deps.sh
EBF_PACKAGES+=(hyperfine pigz time valgrind mame-tools)
ebf_install_deps
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target ebootforge-cli make_bench_image inflate_bench deflate_bench batch_listing_bench >/dev/null

cli=$PWD/build/bin/ebootforge-cli
jobs=$(nproc)
work=$(mktemp -d "${TMPDIR:-/tmp}/ebf-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
image=$work/GAME.BIN
build/bin/make_bench_image "$image" "$size_mb"
build/bin/make_bench_image "$work/SMALL.BIN" 10
build/bin/make_bench_image "$work/WORDS.BIN" 100 words
build/bin/make_bench_image "$work/TWENTY.BIN" 20
image_bytes=$(stat -c %s "$image")
# A disc as preservation sets keep it: the data track, then two audio tracks
# in files of their own, each beginning with its 2-second pregap; and the
# same sectors as one file, to show that reading across files costs nothing.
set_dir=$work/set
mkdir -p "$set_dir"
audio_sectors=$(( 50 * 1000 * 1000 / 2352 ))
build/bin/make_bench_image "$set_dir/Game (Track 1).bin" $(( size_mb - 100 ))
for t in 2 3; do
  head -c $(( (150 + audio_sectors) * 2352 )) /dev/urandom > "$set_dir/Game (Track $t).bin"
done
{
  printf 'FILE "Game (Track 1).bin" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n'
  for t in 2 3; do
    printf 'FILE "Game (Track %d).bin" BINARY\n  TRACK 0%d AUDIO\n    INDEX 00 00:00:00\n    INDEX 01 00:02:00\n' $t $t
  done
} > "$set_dir/Game.cue"
cat "$set_dir"/Game\ \(Track\ {1,2,3}\).bin > "$work/MERGED.BIN"
# The same set as a CHD with chdman's default codecs, as collections keep it.
chdman createcd -i "$set_dir/Game.cue" -o "$work/Game.chd" >/dev/null 2>&1

runs=${EBF_BENCH_RUNS:-3}
hf() { # name prepare command...: each run starts with the device idle and the output gone
  local name=$1 prepare=$2; shift 2
  hyperfine --style none --warmup 1 --runs "$runs" --prepare "sync; $prepare" \
    --export-json "$work/$name.json" "$@" >/dev/null
}
median() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))['results'][0]['median'])" "$work/$1.json"; }
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

echo "measuring (image: $image_bytes bytes, $jobs hardware threads, $runs runs each)..." >&2
hf read true "cat $image > /dev/null"
# The default level with libdeflate, and zlib's level 9 (--zlib) as packages
# of earlier versions were made, each with 1 and 2 jobs.
hf build1 "rm -rf $work/o1" "$cli build $image -o $work/o1 -c SLES12345 -q -j 1"
hf build2 "rm -rf $work/o2" "$cli build $image -o $work/o2 -c SLES12345 -q -j 2"
hf zlib1 "rm -rf $work/z1" "$cli build $image -o $work/z1 -c SLES12345 -q --zlib -l 9 -j 1"
hf zlib2 "rm -rf $work/z2" "$cli build $image -o $work/z2 -c SLES12345 -q --zlib -l 9 -j 2"
hf pigz true "pigz -9 -p 2 -c $image > /dev/null"
hf build_set "rm -rf $work/os" "$cli build '$set_dir/Game.cue' -o $work/os -c SLES12345 -q -j 2"
hf build_merged "rm -rf $work/om" "$cli build $work/MERGED.BIN -o $work/om -c SLES12345 -q -j 2"
hf build_chd "rm -rf $work/oc" "$cli build $work/Game.chd -o $work/oc -c SLES12345 -q -j 2"
cmp "$work/os/SLES12345/EBOOT.PBP" "$work/oc/SLES12345/EBOOT.PBP"
cmp "$work/o1/SLES12345/EBOOT.PBP" "$work/o2/SLES12345/EBOOT.PBP"
"$cli" build "$work/WORDS.BIN" -o "$work/wd" -c SLES12345 -q
"$cli" build "$work/WORDS.BIN" -o "$work/wz" -c SLES12345 -q --zlib -l 9
package=$work/o2/SLES12345/EBOOT.PBP
# Extraction flushes the image to the device before giving it its name;
# plain cp leaves it in memory, so cp is measured both ways.
hf cp "rm -f $work/copy.bin" "cp --reflink=never $image $work/copy.bin"
hf cp_sync "rm -f $work/copy.bin" "cp --reflink=never $image $work/copy.bin && sync $work/copy.bin"
hf extract "rm -f $work/back.bin" "$cli extract $package -o $work/back.bin -q --force --assets-dir $work"
cmp "$image" "$work/back.bin"
"$cli" build "$work/SMALL.BIN" -o "$work/small" -c SLES12345 -q
hf update_small true "$cli update $work/small/SLES12345/EBOOT.PBP -t Small"
hf update_large true "$cli update $package -t Large"
build_rss=$(peak_kb "$cli" build "$image" -o "$work/rss" -c SLES12345 -q -j 2)
extract_rss=$(peak_kb "$cli" extract "$package" -o "$work/rss.bin" --force -q --assets-dir "$work")
chd_rss=$(peak_kb "$cli" build "$work/Game.chd" -o "$work/rss-chd" -c SLES12345 -q -j 2)
# Instructions do not depend on what else the machine is doing: they tell
# whether the 2-job build does more work than the 1-job one, or only waits.
instructions() { # jobs
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$cli" build "$work/TWENTY.BIN" -o "$work/cg$1" \
    -c SLES12345 -q -j "$1" 2>&1 | sed -n 's/.*Collected : //p'
}
insn1=$(instructions 1)
insnN=$(instructions 2)
# The table the default level was chosen from: every block deflated on its
# own, one thread, the same bytes for every encoder.
build/bin/make_bench_image "$work/TWO.BIN" 200
echo "deflate, one thread, every block on its own (time, sum of the deflated sizes):"
build/bin/deflate_bench "$work/TWO.BIN" "$work/WORDS.BIN"
echo "inflate, one thread, on the blocks of this image:"
build/bin/inflate_bench "$image" | tail -n 1

python3 - "$work" "$image_bytes" "$build_rss" "$extract_rss" "$insn1" "$insnN" "$chd_rss" <<'PY'
import json, os, sys
work, image_bytes, build_rss, extract_rss = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
insn1, insnN, chd_rss = int(sys.argv[5]), int(sys.argv[6]), int(sys.argv[7])
r = lambda n: json.load(open(f"{work}/{n}.json"))["results"][0]
m = lambda n: r(n)["median"]
cpu = lambda n: r(n)["user"] + r(n)["system"]
mb = image_bytes / 1e6
size = lambda d: os.path.getsize(f"{work}/{d}/SLES12345/EBOOT.PBP")
rate = lambda n: f"{m(n):.2f} s ({mb/m(n):.0f} MB/s), CPU {cpu(n):.2f} s"
print(f"| measure | value | ratio |")
print(f"|---|---|---|")
print(f"| read the image (`cat`) | {m('read'):.2f} s ({mb/m('read'):.0f} MB/s) | I/O limit |")
print(f"| build, default level, 1 job | {rate('build1')} | 1.00x |")
print(f"| build, default level, 2 jobs | {rate('build2')} | {m('build1')/m('build2'):.2f}x the 1-job build |")
print(f"| build, `--zlib -l 9`, 1 job | {rate('zlib1')} | default is {m('zlib1')/m('build1'):.2f}x faster |")
print(f"| build, `--zlib -l 9`, 2 jobs | {rate('zlib2')} | default is {m('zlib2')/m('build2'):.2f}x faster |")
print(f"| `pigz -9 -p 2` on the same bytes | {m('pigz'):.2f} s ({mb/m('pigz'):.0f} MB/s) | default 2-job build is {m('pigz')/m('build2'):.2f}x faster |")
print(f"| instructions of a build, 20 MB image (callgrind) | 1 job {insn1/1e9:.3f} G, 2 jobs {insnN/1e9:.3f} G | {insnN/insn1:.4f}x |")
words = os.path.getsize(f"{work}/WORDS.BIN")
for name, image, default, zlib in (("bench image", image_bytes, "o2", "z2"), ("words image", words, "wd", "wz")):
    d, z = size(default), size(zlib)
    print(f"| package, {name} ({image/1e6:.0f} MB): default / `--zlib -l 9` | {d:,} B / {z:,} B | default {(d/z-1)*100:+.3f}% |")
set_mb = os.path.getsize(f"{work}/MERGED.BIN") / 1e6
print(f"| build of a three-file set (`.cue`: data + 2 audio tracks, {set_mb:.0f} MB), 2 jobs | {m('build_set'):.2f} s ({set_mb/m('build_set'):.0f} MB/s) | {m('build_set')/m('build_merged'):.2f}x the time of the same sectors as one file ({m('build_merged'):.2f} s) |")
chd_mb = os.path.getsize(f"{work}/Game.chd") / 1e6
print(f"| build of the same set from a CHD (chdman's default codecs, {chd_mb:.0f} MB), 2 jobs | {m('build_chd'):.2f} s, peak RSS {chd_rss/1024:.1f} MB | {m('build_chd')/m('build_set'):.2f}x the time of the `.cue` build; same package |")
print(f"| `cp --reflink=never` of the image | {m('cp'):.2f} s ({mb/m('cp'):.0f} MB/s) | |")
print(f"| the same `cp`, then `sync` of the copy | {m('cp_sync'):.2f} s ({mb/m('cp_sync'):.0f} MB/s) | |")
print(f"| extraction (flushed before the rename) | {m('extract'):.2f} s ({mb/m('extract'):.0f} MB/s) | {m('cp_sync')/m('extract'):.2f}x the speed of `cp` + `sync`, {m('cp')/m('extract'):.2f}x that of `cp` |")
print(f"| in-place update, 10 MB package | {m('update_small')*1000:.1f} ms | |")
print(f"| in-place update, {mb:.0f} MB package | {m('update_large')*1000:.1f} ms | {m('update_large')/m('update_small'):.2f}x the small one |")
print(f"| peak RSS, build (2 jobs) | {build_rss/1024:.1f} MB | |")
print(f"| peak RSS, extraction | {extract_rss/1024:.1f} MB | |")
PY
echo
build/bin/batch_listing_bench
