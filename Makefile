# The two commands: `make run` plays, `make test` tests. Both install what is missing first.
# Further targets: `make bench` (benchmarks and measurements), `make soak` (a million
# frames under the sanitizers), `make fuzz` (the raster and demo fuzzers, longer).
BUILD_DIR := build
SANITIZE_DIR := build-sanitize
FUZZ_DIR := build-fuzz
BENCH_DIR := build-bench
JOBS := $(shell nproc 2>/dev/null || echo 2)

SANITIZE_FLAGS := -fsanitize=address,undefined,float-cast-overflow,float-divide-by-zero \
                  -fno-sanitize-recover=all -fno-omit-frame-pointer
FUZZ_SECONDS ?= 300
DEMO_FUZZ_SEEDS := tests/demo/fuzz_seeds
SANITIZER_ENV := ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
                 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: run test bench soak fuzz deps build build-sanitize build-fuzz

run: build
	./$(BUILD_DIR)/rotorfire

# The fuzzer and the sanitizer build run first; the plain build's summary comes last.
test: build build-sanitize build-fuzz
	tools/run-fuzz.sh $(FUZZ_DIR)/raster_fuzz 30
	tools/run-fuzz.sh $(FUZZ_DIR)/demo_fuzz 30 $(DEMO_FUZZ_SEEDS)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_DIR) --output-on-failure -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS)

build-sanitize: deps
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROTORFIRE_WINDOW=OFF \
	    -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(SANITIZE_DIR) -j $(JOBS)

build-fuzz: deps
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DROTORFIRE_WINDOW=OFF -DROTORFIRE_TESTS=OFF -DROTORFIRE_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target raster_fuzz demo_fuzz

soak: build-sanitize
	$(SANITIZER_ENV) ROTORFIRE_SOAK_FRAMES=1000000 ctest --test-dir $(SANITIZE_DIR) \
	    --output-on-failure -R Soak

fuzz: build-fuzz
	tools/run-fuzz.sh $(FUZZ_DIR)/raster_fuzz $(FUZZ_SECONDS)
	tools/run-fuzz.sh $(FUZZ_DIR)/demo_fuzz $(FUZZ_SECONDS) $(DEMO_FUZZ_SEEDS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DROTORFIRE_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	tools/bench.sh $(BENCH_DIR)

deps:
	@tools/install-deps.sh
