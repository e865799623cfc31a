#!/usr/bin/env bash
# The Level Set Manager in the levelset tool's editor session under Xvfb. A recording opens
# the manager from the editor on the fixture set, copies its level 0, creates "Mist",
# appends the copy, saves, is refused the name "fixtures", renames the set to "MIST" (only
# the letter case changes), publishes it to a stand-in mail program and visits the Editor
# Options: one file "Levels/MIST.qzt" of two levels is left. ("Mine" itself is the name of
# built-in set 22, which no own set may take.) A fetch from a loopback server imports the
# published text as "_WMIST.qzt" with the same levels; a second session deletes MIST and
# goes on to a full copy of "_1.qzt", which is refused an insert and whose save leaves
# "_1.qzt" alone.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2" Levels/Fixtures.qzt

# The mail program stands in: it takes every message.
mkdir -p bin
printf '#!/bin/sh\nexit 0\n' >bin/xdg-email
chmod +x bin/xdg-email
export PATH="$home/bin:$PATH"

# Clicks: the pointer on the border, then the press a tick later; a border's click fires a
# little after its press, so each step leaves it time. Scan codes: 28 Return, 14 Backspace.
cat >manager.rec <<'REC'
+30 border #37
+1 down left
+2 up left
+1 wait screen 10
# level 0 into the clipboard: COPY is the first command
+25 border #39
+1 down right
+2 up right
+25 border Create
+1 down left
+2 up left
+30 type Mist
+2 key 28 down
+4 key 28 up
# the new set's first level, then the copy after it
+40 type l
+20 border #39
+1 down right
+2 up right
+25 border Save
+1 down left
+2 up left
+25 border Create
+1 down left
+2 up left
+30 type fixtures
+2 key 28 down
+4 key 28 up
+1 wait border Error:
+30 border OK
+1 down left
+2 up left
+25 border Rename
+1 down left
+2 up left
+30 key 14 down
+2 key 14 up
+2 key 14 down
+2 key 14 up
+2 key 14 down
+2 key 14 up
+2 key 14 down
+2 key 14 up
+4 type MIST
+2 key 28 down
+4 key 28 up
+40 border Publish
+1 down left
+2 up left
+1 wait border Yes
+30 border Yes
+1 down left
+2 up left
+1 wait border Thank you for publishing your levels.
+30 border OK
+1 down left
+2 up left
+25 border Editor Options
+1 down left
+2 up left
+1 wait screen 49
+30 border OK
+1 down left
+2 up left
+1 wait screen 10
REC
"$tool" edit Fixtures 0 --input manager.rec --after 60 >manager.out 2>manager.log \
    || { echo "the manager session failed"; cat manager.out; tail -30 manager.log; exit 1; }
grep -qx "screen 10" manager.out || { echo "the manager never ran"; cat manager.out; exit 1; }
grep -qx "screen 49" manager.out || { echo "the Editor Options never ran"; cat manager.out; exit 1; }
mist=$(cd Levels && ls | grep -ix 'mist.qzt')
[ "$mist" = "MIST.qzt" ] || { echo "not one file MIST.qzt: $mist"; ls Levels | grep -iv '^_'; tail -30 manager.log; exit 1; }
[ ! -e Levels/fixtures.qzt ] || { echo "the refused name was written"; exit 1; }
"$tool" info Levels/MIST.qzt >mist.out 2>&1 || { echo "MIST does not read"; cat mist.out; exit 1; }
[ "$(grep -c '^level ' mist.out)" -eq 2 ] || { echo "MIST does not hold two levels"; cat mist.out; exit 1; }
[ -s MIST.txt ] || { echo "nothing was published"; tail -30 manager.log; exit 1; }

# The published text from a loopback server, fetched and imported.
mkdir -p web/Quandrelix2/LevelsWeb
cp MIST.txt web/Quandrelix2/LevelsWeb/
printf '"MIST.txt" 1\r\n' >web/Quandrelix2/LevelsWeb/Index.txt
python3 -c '
import functools, http.server
class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Quiet, directory="web"))
print(server.server_address[1], flush=True)
server.serve_forever()
' >port.txt &
server=$!
trap 'kill "$server" 2>/dev/null; rm -rf "$home"' EXIT
for _ in $(seq 100); do [ -s port.txt ] && break; sleep 0.1; done
[ -s port.txt ] || { echo "the loopback server did not start"; exit 1; }
export no_proxy=127.0.0.1
QUANDRELIX_DOWNLOAD_URL="http://127.0.0.1:$(cat port.txt)/Quandrelix2/LevelsWeb/" "$tool" fetch >fetch.out 2>&1 \
    || { echo "the fetch failed"; cat fetch.out; exit 1; }
"$tool" info Levels/_WMIST.qzt >fetched.out 2>&1 || { echo "the fetched set does not read"; cat fetched.out; exit 1; }
diff <(grep '^level ' mist.out) <(grep '^level ' fetched.out) \
    || { echo "the fetched set's levels differ from the published set's"; exit 1; }

# A second session deletes MIST from its manager, which then shows "User"; the next arrow
# leads on past Fixtures to a full copy of a built-in set, which refuses an insert, and its
# save writes the copy, not "_1.qzt".
cp Levels/_1.qzt Levels/Full.qzt
cp Levels/_1.qzt original.qzt
[ "$("$tool" info Levels/Full.qzt | grep -c '^level ')" -eq 24 ] || { echo "_1 is not a full set"; exit 1; }
cat >second.rec <<'REC'
+30 border #37
+1 down left
+2 up left
+1 wait screen 10
+25 border Delete
+1 down left
+2 up left
+1 wait border Yes
+30 border Yes
+1 down left
+2 up left
+30 border Next Level Set
+1 down left
+2 up left
+30 border Next Level Set
+1 down left
+2 up left
+30 border #39
+1 down right
+2 up right
+30 type i
+20 border #39
+1 down right
+2 up right
+25 border Save
+1 down left
+2 up left
REC
"$tool" edit MIST 0 --input second.rec --after 60 >second.out 2>second.log \
    || { echo "the second session failed"; cat second.out; tail -30 second.log; exit 1; }
[ -z "$(cd Levels && ls | grep -ix 'mist.qzt')" ] || { echo "MIST was not deleted"; tail -30 second.log; exit 1; }
grep -q "Current LevelSet Full" second.log || { echo "the next arrow never reached Full"; tail -30 second.log; exit 1; }
cmp -s Levels/_1.qzt original.qzt || { echo "the save wrote over _1.qzt"; exit 1; }
[ -e Levels/Backup/Full.qzt ] || { echo "the copy was not saved"; exit 1; }
"$tool" info Levels/Full.qzt >full.out 2>&1 || { echo "the copy does not read"; cat full.out; exit 1; }
[ "$(grep -c '^level ' full.out)" -eq 24 ] || { echo "the full set took a 25th level"; cat full.out; exit 1; }
exit 0
