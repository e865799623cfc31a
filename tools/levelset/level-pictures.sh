#!/usr/bin/env bash
# The built-in sets' level pictures: levelset thumbnails run in the data folder the build
# made (its archive) on the sets of its Levels, on a virtual display when there is none.
#   level-pictures.sh LEVELSET DATA
set -euo pipefail
tool="$1"
cd "$2"
# Nothing to hear, and nobody to answer a message box.
export SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null QUANDRELIX_HEADLESS=1
if [ -n "${DISPLAY:-}" ]; then
    exec "$tool" thumbnails Levels
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" env LIBGL_ALWAYS_SOFTWARE=1 "$tool" thumbnails Levels
