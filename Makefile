# The two commands a newcomer needs: `make run` and `make test`.
SHELL := /bin/bash
BUILD_DIR := build
# The native tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
ASAN_DIR := build-asan
# And with ThreadSanitizer (suppressions for GLib's own threads in tests/native/tsan.supp).
TSAN_DIR := build-tsan
JOBS ?= $(shell nproc)
# The online service the page talks to: the local one of tests/service (npm run service) unless
# a release build sets it (empty: the production host).
OVLA_SERVICE_BASE ?= http://127.0.0.1:8787
export OVLA_SERVICE_BASE

.PHONY: setup build page native native-asan native-tsan run test bench format format-check clean

setup:
	@scripts/setup

page: setup
	npm run build

native: page
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

build: native

native-asan: page
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVLA_SANITIZERS="address;undefined"
	cmake --build $(ASAN_DIR) -j $(JOBS) --target ovla_native_tests ovla_secret_service_tests

native-tsan: page
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVLA_SANITIZERS=thread
	cmake --build $(TSAN_DIR) -j $(JOBS) --target ovla_native_tests ovla_secret_service_tests

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "make run: Ovla is a desktop app and needs a graphical display (set DISPLAY or WAYLAND_DISPLAY, or use xvfb-run make run)." >&2; \
	  exit 1; \
	fi
	./$(BUILD_DIR)/ovla

test: build native-asan native-tsan
	@scripts/run-tests

bench: build
	@scripts/run-benchmarks

# Lays out the page (prettier) and the host's C++ (clang-format); format-check only looks.
format: setup
	@scripts/format

format-check: setup
	@scripts/format --check

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) dist
