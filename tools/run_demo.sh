#!/usr/bin/env bash
# Runs the demo: starts the demo game server, the content server (content_server, nginx) on the
# demo's update folder that the build made in $build/demo-update, and the SDK's account server
# (kest_sdk_server, HTTPS with its own certificate, whose update information names the content
# server as the CDN of hot version 1.0.1) on ephemeral loopback ports, runs the headless client on
# the demo game that the build packed from demo/ into $build/demo-game, telling it the game
# server's port as the SDK would (--server); the client takes the hot update at start-up. The same
# content server holds the demo's remote packages in "remote/", which the SDK server's init extra
# data names ("remoteUrl"); the Lua game loads its icons out of that package on demand. A second
# run takes the same road through the SDK's default channel and its account screens. Then it
# stops the servers, prints their sides (nginx's access lines among them) and what the update left
# in the data folder, and exits with the client's status (the Lua game's).
set -u
build=${1:-build}
if [ ! -f "$build/demo-game/StreamingAssets/ClientRes/Android/Assetbundle/Assetbundle" ]; then
  echo "run_demo: the packed demo game is missing in $build/demo-game: build first" >&2; exit 1
fi
if [ ! -f "$build/demo-update/listsetting/1.0.1/listsetting.zip" ]; then
  echo "run_demo: the demo's update folder is missing in $build/demo-update: build first" >&2; exit 1
fi
if [ ! -f "$build/demo-update/remote/ABConfig.bytes" ]; then
  echo "run_demo: the demo's remote packages are missing in $build/demo-update/remote: build first" >&2; exit 1
fi
out="$build/demo_server.out"
sdk_out="$build/kest_sdk_server.out"
cdn_out="$build/content_server.out"
sdk_server=
cdn_server=
"$build/apps/demo_server/demo_server" 0 --verbose >"$out" 2>&1 &
server=$!
trap 'kill $server $sdk_server $cdn_server 2>/dev/null; wait $server $sdk_server $cdn_server 2>/dev/null' EXIT
for _ in $(seq 100); do grep -q listening "$out" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on .*:\([0-9]*\).*/\1/p' "$out")
if [ -z "$port" ]; then echo "run_demo: the demo server did not start:" >&2; cat "$out" >&2; exit 1; fi
# The content server: the CDN of the hot update.
"$build/apps/content_server/content_server" --root "$build/demo-update" >"$cdn_out" 2>&1 &
cdn_server=$!
for _ in $(seq 100); do grep -q listening "$cdn_out" && break; sleep 0.1; done
cdn_port=$(sed -n 's/.*listening on .*:\([0-9]*\).*/\1/p' "$cdn_out")
if [ -z "$cdn_port" ]; then echo "run_demo: the content server did not start:" >&2; cat "$cdn_out" >&2; exit 1; fi
# The SDK's account server; the channel's extra data it answers names the game server, its update
# information the content server.
"$build/apps/kest_sdk_server/kest_sdk_server" --script "$build/demo-game/native_sdk.json" \
  --game-server "127.0.0.1:$port" --cdn "http://127.0.0.1:$cdn_port/" --hot-version 1.0.1 \
  --remote-url "http://127.0.0.1:$cdn_port/remote/" >"$sdk_out" 2>&1 &
sdk_server=$!
for _ in $(seq 100); do grep -q certificate "$sdk_out" && break; sleep 0.1; done
sdk_port=$(sed -n 's/.*listening on .*:\([0-9]*\).*/\1/p' "$sdk_out")
sdk_ca=$(sed -n 's/^certificate //p' "$sdk_out")
if [ -z "$sdk_port" ]; then echo "run_demo: the SDK server did not start:" >&2; cat "$sdk_out" >&2; exit 1; fi
rm -rf "$build/demo-data"
"$build/apps/qnclient/qnclient" --game "$build/demo-game" --data "$build/demo-data" --frames 900 --server "127.0.0.1:$port" \
  --sdk-server "https://127.0.0.1:$sdk_port" --sdk-ca "$sdk_ca"
status=$?
# The same road without the native SDK's code (the SDK script's "native": false): the SDK takes the
# default channel, whose login goes through the in-house account screens against the SDK server's
# phone-account service; qnclient plays the screens (registers the demo account, then logs in).
echo "run_demo: the road through the default channel (no native SDK code), the account screens played by qnclient"
rm -rf "$build/demo-data-default"
"$build/apps/qnclient/qnclient" --game "$build/demo-game" --data "$build/demo-data-default" --frames 900 \
  --server "127.0.0.1:$port" --sdk-server "https://127.0.0.1:$sdk_port" --sdk-ca "$sdk_ca" \
  --no-native --account 13800000000:demo123
default_status=$?
[ $status -eq 0 ] && status=$default_status
echo "run_demo: the server's side:"
sed 's/^/  /' "$out"
kill $sdk_server $cdn_server 2>/dev/null; wait $sdk_server $cdn_server 2>/dev/null
echo "run_demo: the SDK server's side:"
sed 's/^/  /' "$sdk_out"
echo "run_demo: the content server's side:"
sed 's/^/  /' "$cdn_out"
echo "run_demo: the hot update's files in $build/demo-data/KestGamePatch:"
(cd "$build/demo-data/KestGamePatch" 2>/dev/null && find . -type f | sort | sed 's/^/  /')
if command -v sqlite3 >/dev/null; then
  echo "run_demo: their rows in KestGameDB/kestDB.db:"
  sqlite3 "$build/demo-data/KestGameDB/kestDB.db" "SELECT * FROM KestHotUpdateBean ORDER BY 1" 2>&1 | sed 's/^/  /'
fi
events="$build/demo-data/Analytics/events.jsonl"
echo "run_demo: the analytics events in $events ($(wc -l <"$events" 2>/dev/null || echo 0) lines): event names and steps in order:"
sed -E -n 's/^.*"event":"([^"]*)"(.*"step":"(-?[0-9]+)")?.*$/\1 \3/p' "$events" 2>/dev/null | sed 's/ $//' |
  paste -sd',' | sed 's/,/, /g' | fold -s -w 96 | sed 's/^/  /'
exit $status
