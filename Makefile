# Two commands for a fresh machine: `make demo` and `make test`.
# `make` alone builds both plug-ins, the filter host and the native targets.

BUILD := $(CURDIR)/build
JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja

# Wine runs the 64-bit plug-in with the Japanese locale (code page 932), in a
# prefix of its own inside the build folder.
export WINEPREFIX := $(BUILD)/wineprefix
export WINEDEBUG := -all
export WINEDLLOVERRIDES := mscoree,mshtml=

.PHONY: all build setup win32 win64 native demo test test-native unit dist release bench \
  bench-build bench-smoke clean sanitize test-sanitize test-tsan fuzz fuzz-smoke \
  test-realwindow screenshots

all: build

build: win32 win64 native

setup:
	bash scripts/setup

win32:
	cmake -S . -B $(BUILD)/win32 $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake
	cmake --build $(BUILD)/win32 -j $(JOBS)

win64:
	cmake -S . -B $(BUILD)/win64 $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-x86_64.cmake
	cmake --build $(BUILD)/win64 -j $(JOBS)

native: win32 win64
	cmake -S . -B $(BUILD)/native $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKESTROVA_WIN32_DIR=$(BUILD)/win32 -DKESTROVA_WIN64_DIR=$(BUILD)/win64
	cmake --build $(BUILD)/native -j $(JOBS)

demo: setup build
	bash scripts/demo "$(BUILD)"

# Every stage runs, whatever became of the ones before it, and the run ends
# with the list of stages that failed: the builds, the demo, the unit tests
# alone as `make unit` runs them, the sanitizer run, `make fuzz` and
# `make bench` at a smoke size, the ThreadSanitizer run, and the main native
# tests (unit, valgrind, the end-to-end tests of both plug-ins, the release),
# then the real-window rows (with the code of `make screenshots`, into the
# build folder). So every command the README names runs here, and none can
# rot unseen.
TEST_STAGES := build demo unit test-sanitize fuzz-smoke test-tsan bench-smoke test-native \
  test-realwindow
test: setup
	bash scripts/test-stages "$(MAKE)" $(TEST_STAGES)

test-native: build
	cd $(BUILD)/native && ctest --output-on-failure -j $(JOBS) -LE realwindow

# The real-window rows alone (they also run in test-native): the 64-bit
# plug-in in the stand-in editor under Wine on a virtual display.
test-realwindow: build
	cd $(BUILD)/native && ctest --output-on-failure -L realwindow

# The pictures in README.md, taken from the real-window stage: the menu of
# sites of the shipped Kestrova.ini over the stand-in editor, and a message
# box, with the Japanese interface; and the menu on an English system.
screenshots: setup build
	python3 tests/realwindow/realwindow_test.py screenshots $(CURDIR)/docs/images \
	  $(BUILD)/native/tests/realwindow $$(command -v wine) $$(command -v wineserver) \
	  $(BUILD)/win64/tools $(BUILD)/win64/Kestrova.hmf64 $(CURDIR)/package/Kestrova.ini

# The native unit tests alone, in a build of their own: no cross build, no
# Wine, no emulator; a few seconds.
unit: setup
	cmake -S . -B $(BUILD)/unit $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(BUILD)/unit -j $(JOBS) --target unit_tests
	$(BUILD)/unit/tests/unit/unit_tests --gtest_brief=1

# Clang builds of the portable core for robustness. build/sanitize: address
# and undefined-behaviour sanitizers, with libFuzzer's coverage everywhere so
# that the fuzz targets link there too; it runs the unit tests and the robust
# tests (LeakSanitizer covers every fault point), every test there but the
# fuzz targets (label fuzz). build/tsan: ThreadSanitizer on the concurrency
# test. `make fuzz` runs every fuzz target for FUZZ_SECONDS each, in
# parallel; its findings and growing corpora stay in
# build/sanitize/fuzz/<target>/. `make test` runs it for FUZZ_SMOKE_SECONDS
# (fuzz-smoke).
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 5
SAN_FLAGS := -O1 -g -fno-omit-frame-pointer -fsanitize=address,undefined \
  -fno-sanitize-recover=all -fsanitize=fuzzer-no-link
SAN_ENV := ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

sanitize: setup
	cmake -S . -B $(BUILD)/sanitize $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS=$(SAN_FLAGS)"
	cmake --build $(BUILD)/sanitize -j $(JOBS)

test-sanitize: sanitize
	cd $(BUILD)/sanitize && $(SAN_ENV) ctest --output-on-failure -j $(JOBS) -LE '^fuzz$$'

test-tsan: setup
	cmake -S . -B $(BUILD)/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_COMPILER=clang++ "-DCMAKE_CXX_FLAGS=-O1 -g -fsanitize=thread"
	cmake --build $(BUILD)/tsan -j $(JOBS) --target robust_concurrency
	TSAN_OPTIONS=halt_on_error=1:suppressions=$(CURDIR)/tests/robust/tsan.supp \
	  $(BUILD)/tsan/tests/robust/robust_concurrency --gtest_brief=1

fuzz: sanitize
	cd $(BUILD)/sanitize && status=0; \
	  $(SAN_ENV) KESTROVA_FUZZ_SECONDS=$(FUZZ_SECONDS) ctest -L '^fuzz$$' -j $(JOBS) \
	    --timeout $$(($(FUZZ_SECONDS) + 600)) --output-on-failure || status=$$?; \
	  cat fuzz/*/summary.txt; exit $$status

fuzz-smoke:
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(FUZZ_SMOKE_SECONDS)

# The release zip; `release` packs it without the set-up, for the test that
# builds it twice and compares the bytes.
dist: setup release

release: win32 win64
	bash scripts/dist "$(BUILD)"

# Benchmarks (not tests: nothing here passes or fails on a time). An optimised
# native build of its own, run twice with glibc's allocator set two ways, so
# that neither run depends on its adaptive thresholds: first every block of
# 128 KiB or more comes fresh from the system and goes back when freed (as
# the Windows heap does with large blocks), so a routine pays for the first
# write to each page of its output; then freed memory is kept for reuse, which
# shows the routines' own work (on a virtual machine whose page faults are
# slow the two differ most). Google Benchmark's JSON goes to
# build/bench/results.json and results-reused-heap.json, the peaks of the
# heap profile of the whole command to memory.json (its report to
# memory.txt); then the tables (throughputs and ratios to the baselines, the
# command's time and peak heap) and the heap profile's report are printed.
# BENCH_ARGS passes flags on, e.g.
# BENCH_ARGS=--benchmark_filter=SjisToEuc; BENCH_REUSED_HEAP=0 skips the
# second run.
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_display_aggregates_only=true
BENCH_REUSED_HEAP ?= 1
# `make test` runs the whole of `make bench` once, each benchmark for a few
# iterations only: the figures mean nothing, but every step runs.
BENCH_SMOKE_ARGS := --benchmark_min_time=0.0001
BENCH_DIR := $(BUILD)/bench
BENCH_FRESH_HEAP := GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072
BENCH_REUSED := GLIBC_TUNABLES=glibc.malloc.mmap_max=0:glibc.malloc.trim_threshold=17179869184

bench-build: setup
	cmake -S . -B $(BENCH_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS=-g -DKESTROVA_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS) --target kestrova_bench kestrova_bench_memory

bench: bench-build
	$(BENCH_FRESH_HEAP) $(BENCH_DIR)/bench/kestrova_bench --benchmark_out=$(BENCH_DIR)/results.json \
	  --benchmark_out_format=json $(BENCH_ARGS) > $(BENCH_DIR)/console.txt
	rm -f $(BENCH_DIR)/results-reused-heap.json
	if [ "$(BENCH_REUSED_HEAP)" = 1 ]; then \
	  $(BENCH_REUSED) $(BENCH_DIR)/bench/kestrova_bench --benchmark_out=$(BENCH_DIR)/results-reused-heap.json \
	    --benchmark_out_format=json $(BENCH_ARGS) > $(BENCH_DIR)/console-reused-heap.txt; fi
	$(BENCH_DIR)/bench/kestrova_bench_memory --json $(BENCH_DIR)/memory.json > $(BENCH_DIR)/memory.txt
	python3 bench/report.py $(BENCH_DIR)/results.json \
	  $$(ls $(BENCH_DIR)/results-reused-heap.json 2>/dev/null) \
	  --memory $(BENCH_DIR)/memory.json | tee $(BENCH_DIR)/table.txt
	cat $(BENCH_DIR)/memory.txt

bench-smoke:
	$(MAKE) --no-print-directory bench BENCH_ARGS=$(BENCH_SMOKE_ARGS)

clean:
	rm -rf $(BUILD) dist
