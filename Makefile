# Set-up, build, tests, demo, benchmarks and fuzzing. `make demo` and `make test` do everything
# on a fresh machine, installing what the build needs first.

PACKAGES := build-essential cmake ninja-build pkg-config g++ clang libclang-rt-14-dev \
	libgtest-dev libgmock-dev libbenchmark-dev \
	liblua5.4-dev libsqlite3-dev zlib1g-dev libssl-dev nlohmann-json3-dev libzip-dev \
	libcurl4-openssl-dev libpcre2-dev libprotobuf-dev protobuf-compiler libcpp-httplib-dev python3 libdw-dev rapidjson-dev libicu-dev nginx-light

JOBS ?= $(shell nproc)
BUILD ?= build
FUZZ_SECONDS ?= 20
CMAKE_FLAGS ?=

.PHONY: deps configure build check-floors test test-asan demo bench fuzz clean

# nginx-light is the tests' content server, run by them on loopback: its system service is kept from
# starting while it is installed (policy-rc.d) and from starting at boot.
deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "installing:" $$missing; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  rcd=; if [ ! -e /usr/sbin/policy-rc.d ]; then \
	    printf '#!/bin/sh\nexit 101\n' | $$SUDO tee /usr/sbin/policy-rc.d >/dev/null && $$SUDO chmod +x /usr/sbin/policy-rc.d && rcd=1; \
	  fi; \
	  $$SUDO apt-get update && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y --no-install-recommends $$missing; rc=$$?; \
	  [ -z "$$rcd" ] || $$SUDO rm -f /usr/sbin/policy-rc.d; \
	  case " $$missing " in *" nginx-light "*) \
	    if command -v systemctl >/dev/null 2>&1; then $$SUDO systemctl disable nginx >/dev/null 2>&1 || true; fi;; \
	  esac; \
	  exit $$rc; \
	fi

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQN_UNITY=ON $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# No file includes a header of a higher floor (tools/check_floors.py holds the floor order).
check-floors: deps
	python3 tools/check_floors.py

test: check-floors build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan: deps
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DQN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

demo: build
	tools/run_demo.sh $(BUILD)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQN_BENCH=ON -DQN_TESTS=OFF -DQN_UNITY=ON
	cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; $$b || exit 1; done

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQN_FUZZ=ON -DQN_TESTS=OFF -DQN_UNITY=ON
	cmake --build build-fuzz -j $(JOBS)
	tools/run_fuzzers.sh build-fuzz $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf build build-asan build-bench build-fuzz
