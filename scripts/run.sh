#!/usr/bin/env bash
# Installs what is missing, builds, and starts Parlo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh >/dev/null
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run: no display found (DISPLAY is not set); the window needs a desktop session. Try build/bin/parlo-cli --help." >&2
    exit 1
fi
exec build/bin/parlo "$@"
