#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the demo voice pack: the numbers one to sixteen spoken in English and
# Chinese, as 8000 Hz 16-bit mono prompts English/1.wav..16.wav and
# Chinese/1.wav..16.wav. Needs espeak-ng and sox (Debian packages of the same
# names). The files are committed; run this only to make them again.
set -euo pipefail
cd "$(dirname "$0")"

english=(one two three four five six seven eight nine ten eleven twelve
         thirteen fourteen fifteen sixteen)
chinese=(一 二 三 四 五 六 七 八 九 十 十一 十二 十三 十四 十五 十六)

speak() {  # voice, text, output
    local raw
    raw=$(mktemp --suffix=.wav)
    espeak-ng -v "$1" -s 190 -w "$raw" "$2"
    # 8000 Hz, 16 bits, one channel, peak at -1 dB; leading and trailing
    # silence cut.
    sox -D "$raw" -r 8000 -b 16 -c 1 "$3" gain -n -1 \
        silence 1 0.02 1% reverse silence 1 0.02 1% reverse
    rm -f "$raw"
}

mkdir -p English Chinese
for i in "${!english[@]}"; do
    speak en "${english[$i]}" "English/$((i + 1)).wav"
    speak cmn "${chinese[$i]}" "Chinese/$((i + 1)).wav"
done

# demo.ipc: the project of both languages, prompt paths relative to it.
python3 - <<'PY'
import os, struct

def text(s):
    return s.encode("utf-16-le") + b"\0\0"

def field(s):
    return s.encode("utf-16-le")[:32].ljust(32, b"\0")

records = b""
for name in ("English", "Chinese"):
    records += text(name)
    for p in range(1, 17):
        path = f"{name}/{p}.wav"
        records += text(path) + text(f"{os.path.getsize(path)}bytes") + text("Found")
header = field("V1.00.03.002") + field("T1.00.01") + struct.pack("<HI", 2, len(records))
with open("demo.ipc", "wb") as f:
    f.write(header + records)
PY
