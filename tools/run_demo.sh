#!/usr/bin/env bash
# Runs the demo: starts the demo game server and the SDK's account server (kest_sdk_server, HTTPS
# with its own certificate) on ephemeral loopback ports, runs the headless client
# on the demo game that the build packed from demo/ into $build/demo-game, telling it that port as
# the SDK would (--server), stops the server, and exits with the client's status (the Lua game's).
set -u
build=${1:-build}
if [ ! -f "$build/demo-game/StreamingAssets/ClientRes/Android/Assetbundle/Assetbundle" ]; then
  echo "run_demo: the packed demo game is missing in $build/demo-game: build first" >&2; exit 1
fi
out="$build/demo_server.out"
sdk_out="$build/kest_sdk_server.out"
sdk_server=
"$build/apps/demo_server/demo_server" 0 --verbose >"$out" 2>&1 &
server=$!
trap 'kill $server $sdk_server 2>/dev/null; wait $server $sdk_server 2>/dev/null' EXIT
for _ in $(seq 100); do grep -q listening "$out" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on .*:\([0-9]*\).*/\1/p' "$out")
if [ -z "$port" ]; then echo "run_demo: the demo server did not start:" >&2; cat "$out" >&2; exit 1; fi
# The SDK's account server; the channel's extra data it answers names the game server.
"$build/apps/kest_sdk_server/kest_sdk_server" --script "$build/demo-game/native_sdk.json" \
  --game-server "127.0.0.1:$port" >"$sdk_out" 2>&1 &
sdk_server=$!
for _ in $(seq 100); do grep -q certificate "$sdk_out" && break; sleep 0.1; done
sdk_port=$(sed -n 's/.*listening on .*:\([0-9]*\).*/\1/p' "$sdk_out")
sdk_ca=$(sed -n 's/^certificate //p' "$sdk_out")
if [ -z "$sdk_port" ]; then echo "run_demo: the SDK server did not start:" >&2; cat "$sdk_out" >&2; exit 1; fi
rm -rf "$build/demo-data"
"$build/apps/qnclient/qnclient" --game "$build/demo-game" --data "$build/demo-data" --frames 900 --server "127.0.0.1:$port" \
  --sdk-server "https://127.0.0.1:$sdk_port" --sdk-ca "$sdk_ca"
status=$?
echo "run_demo: the server's side:"
sed 's/^/  /' "$out"
kill $sdk_server 2>/dev/null; wait $sdk_server 2>/dev/null
echo "run_demo: the SDK server's side:"
sed 's/^/  /' "$sdk_out"
exit $status
