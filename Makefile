# The two commands: `make run` plays, `make test` tests. Both install what is missing first.
# Further targets: `make check` (the quick edit loop: Release build and unit tests, nothing
# installed), `make web` (the browser build in build-web/: index.html, rotorfire.js,
# rotorfire.wasm), `make lint` (formatting, shell scripts, include layering), `make bench`
# (benchmarks and measurements), `make soak` (a million frames under the sanitizers),
# `make fuzz` (the fuzzers, longer), `make corpus` (record the demo corpus again), `make
# package` (the Debian package). The build trees are CMakePresets.json's.
BUILD_DIR := build
SANITIZE_DIR := build-sanitize
FUZZ_DIR := build-fuzz
BENCH_DIR := build-bench
WEB_DIR := build-web
# Emscripten's tools need Debian's Node modules whichever node runs them.
WEB_ENV := NODE_PATH=/usr/share/nodejs
JOBS := $(shell nproc 2>/dev/null || echo 2)

FUZZ_SECONDS ?= 300
DEMO_FUZZ_SEEDS := tests/demo/fuzz_seeds
SETTINGS_FUZZ_SEEDS := tests/settings/fuzz_seeds
STATE_FUZZ_SEEDS := tests/states
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
                 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: run test check lint bench soak fuzz package deps build build-sanitize build-fuzz \
        configure-release corpus web

run: build
	./$(BUILD_DIR)/rotorfire

# The fuzzer and the sanitizer build run first; the plain build's summary comes last.
test: build build-sanitize build-fuzz web
	tools/run-fuzz.sh $(FUZZ_DIR)/raster_fuzz 30
	tools/run-fuzz.sh $(FUZZ_DIR)/demo_fuzz 30 $(DEMO_FUZZ_SEEDS)
	tools/run-fuzz.sh $(FUZZ_DIR)/settings_fuzz 30 $(SETTINGS_FUZZ_SEEDS)
	tools/run-fuzz.sh $(FUZZ_DIR)/state_fuzz 30 $(STATE_FUZZ_SEEDS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

# The edit loop: no installs, no sanitizers, no fuzzing, no window, no browser, a
# shorter soak.
check: configure-release
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ROTORFIRE_SOAK_FRAMES=10000 ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) \
	    -LE 'window|web'

lint: deps
	tools/lint.sh

# The browser build with Debian's emscripten; serve build-web/ with any static server.
# The browser test's Node packages come with it.
web: deps tests/web/node_modules
	$(WEB_ENV) cmake --preset web >/dev/null
	$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS)

tests/web/node_modules: tests/web/package-lock.json
	cd tests/web && npm ci --no-audit --no-fund

build: deps configure-release
	cmake --build $(BUILD_DIR) -j $(JOBS)

configure-release:
	cmake --preset release >/dev/null

build-sanitize: deps
	cmake --preset sanitize >/dev/null
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

build-fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target raster_fuzz demo_fuzz settings_fuzz state_fuzz

soak: build-sanitize
	$(SANITIZER_ENV) ROTORFIRE_SOAK_FRAMES=1000000 ctest --test-dir $(SANITIZE_DIR) \
	    --output-on-failure -R Soak

fuzz: build-fuzz
	tools/run-fuzz.sh $(FUZZ_DIR)/raster_fuzz $(FUZZ_SECONDS)
	tools/run-fuzz.sh $(FUZZ_DIR)/demo_fuzz $(FUZZ_SECONDS) $(DEMO_FUZZ_SEEDS)
	tools/run-fuzz.sh $(FUZZ_DIR)/settings_fuzz $(FUZZ_SECONDS) $(SETTINGS_FUZZ_SEEDS)
	tools/run-fuzz.sh $(FUZZ_DIR)/state_fuzz $(FUZZ_SECONDS) $(STATE_FUZZ_SEEDS)

bench: deps web package
	cmake --preset bench >/dev/null
	cmake --build $(BENCH_DIR) -j $(JOBS)
	$(WEB_ENV) tools/bench.sh $(BENCH_DIR) $(WEB_DIR) $(BUILD_DIR)

# Records the demo corpus of tests/demos/ again: only for a deliberate change of
# what the game shows, since every demo is pinned by its final hashes.
corpus: build
	cmake --build $(BUILD_DIR) --target record_corpus
	./$(BUILD_DIR)/record_corpus tests/demos

# Writes $(BUILD_DIR)/rotorfire_<version>_<arch>.deb (packaging/package.cmake).
package: build
	cmake --build $(BUILD_DIR) --target package

deps:
	@tools/install-deps.sh
