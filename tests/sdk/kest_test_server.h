// The SDK's scripted HTTPS peer for tests and benchmarks (KestTestServer, with the login services),
// the same one the demo's SDK server program runs.
#pragma once

#include "apps/kest_sdk_server/kest_sdk_peer.h"
