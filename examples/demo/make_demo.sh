#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the demo voice pack with Parlo itself: the numbers one to sixteen
# spoken in English and Chinese by `parlo-cli say` (text-to-speech, prepared
# as 8000 Hz 16-bit mono prompts English/1.wav..16.wav and
# Chinese/1.wav..16.wav), and the project file demo.ipc. Build Parlo first
# (scripts/build.sh); PARLO_CLI names another parlo-cli. The files are
# committed; run this only to make them again.
set -euo pipefail
cd "$(dirname "$0")"
cli=${PARLO_CLI:-../../build/bin/parlo-cli}
[ -x "$cli" ] || { echo "make_demo.sh: $cli not found; run scripts/build.sh first" >&2; exit 1; }

texts=$(mktemp -d)
trap 'rm -rf "$texts"' EXIT
printf '%s\n' one two three four five six seven eight nine ten eleven twelve \
    thirteen fourteen fifteen sixteen > "$texts/English.txt"
printf '%s\n' 一 二 三 四 五 六 七 八 九 十 十一 十二 十三 十四 十五 十六 > "$texts/Chinese.txt"
for language in English Chinese; do
    "$cli" say --language "$language" --texts "$texts/$language.txt" -o "$language" >/dev/null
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
echo "made English/, Chinese/ and demo.ipc"
