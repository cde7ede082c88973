# The everyday commands; CMake presets do the real work.

PRESET ?= default
BUILD_DIR := build/$(PRESET)
CLI := $(BUILD_DIR)/cli/wavtwin-cli
EXAMPLES := $(BUILD_DIR)/examples
# The Windows build's wine prefix: whatever a target starts there it stops.
WINE_PREFIX := $(CURDIR)/build/windows/wine
STOP_WINE := WINEPREFIX=$(WINE_PREFIX) wineserver -k 2>/dev/null || true

.PHONY: all build programs deps deps-test demo run package windows test test-windows check test-asan bench fuzz format format-check clean

all: build

# What the programs need; deps-test adds what the tests, the benchmarks,
# the packages and the Windows build need.
deps:
	scripts/install-deps

deps-test:
	scripts/install-deps --test

# A build folder that `make demo` or `make run` configured has neither the
# tests nor the benchmarks (their libraries come with deps-test); the first
# full build turns them on again.
build:
	@if [ ! -e $(BUILD_DIR)/build.ninja ] || \
	    grep -qx 'WAVTWIN_BUILD_TESTS:BOOL=OFF' $(BUILD_DIR)/CMakeCache.txt; then \
	  cmake --preset $(PRESET) -UWAVTWIN_BUILD_TESTS -UWAVTWIN_BUILD_BENCH; \
	fi
	@status=0; cmake --build --preset $(PRESET) || status=$$?; \
	  if [ "$(PRESET)" = windows ]; then $(STOP_WINE); fi; \
	  exit $$status

# The two programs and the example pair's maker, and nothing else.
programs:
	@[ -e $(BUILD_DIR)/build.ninja ] || \
	  cmake --preset $(PRESET) -DWAVTWIN_BUILD_TESTS=OFF -DWAVTWIN_BUILD_BENCH=OFF
	cmake --build --preset $(PRESET) --target wavtwin-cli wavtwin make-example-pair

demo: deps
	$(MAKE) programs
	$(EXAMPLES)/make-example-pair $(EXAMPLES)
	@echo "The example pair: $(EXAMPLES)/original.wav and $(EXAMPLES)/copy.wav"
	@status=0; $(CLI) $(EXAMPLES)/original.wav $(EXAMPLES)/copy.wav || status=$$?; \
	  echo "wavtwin-cli exit status: $$status (1: the files differ, as this pair does)"; \
	  [ $$status -eq 1 ]

# The window; FILES="a.wav b.wav" fills its two name boxes.
run: deps
	$(MAKE) programs
	$(BUILD_DIR)/app/wavtwin $(FILES)

# A Debian package of both programs, written to $(BUILD_DIR).
package: deps-test
	$(MAKE) build
	cmake --build --preset $(PRESET) --target package

# The Windows programs, cross-built with mingw-w64 (the windows preset), as
# build/windows/wavtwin-VERSION-win64.zip and wavtwin-VERSION-setup.exe.
windows: deps-test
	$(MAKE) build PRESET=windows
	@status=0; cmake --build --preset windows --target windows_packages || status=$$?; \
	  $(STOP_WINE); exit $$status

# The whole suite: the normal build, then under AddressSanitizer and
# UndefinedBehaviorSanitizer (leak detection on), then the Windows build's
# under wine, some of whose tests hold it to the programs of build/default;
# those and `make windows` must leave no wine process and nothing in HOME.
test: deps-test format-check
	$(MAKE) check PRESET=default
	$(MAKE) check PRESET=asan
	scripts/leaves-nothing $(MAKE) check PRESET=windows
	scripts/leaves-nothing $(MAKE) windows

# The Windows build's suites alone (skipped where they need build/default
# and it is not built).
test-windows: deps-test
	$(MAKE) check PRESET=windows

# One preset's build and suite. The Windows suite keeps one wine server and
# the prefix's own processes for its whole run (they outlive each program
# to save seconds on every start) and stops them at its end, a CTest
# fixture; a suite cut short leaves them running, so they are stopped here
# too, passed or not, and nothing of it outlives the command.
check:
	$(MAKE) build
	@status=0; ctest --preset $(PRESET) --no-tests=error || status=$$?; \
	  if [ "$(PRESET)" = windows ]; then $(STOP_WINE); fi; \
	  exit $$status

test-asan: deps-test
	$(MAKE) check PRESET=asan

# Each libFuzzer target for FUZZ_SECONDS, from the seed corpus and what
# earlier runs found (build/fuzz/corpus). A crash stops here, its input kept
# in build/fuzz/findings.
FUZZ_SECONDS ?= 60
FUZZ_DIR := build/fuzz
FUZZ_TARGETS := wav_header comparison_run

$(FUZZ_DIR)/build.ninja:
	cmake --preset fuzz

fuzz: deps-test $(FUZZ_DIR)/build.ninja
	cmake --build --preset fuzz --target $(FUZZ_TARGETS:%=fuzz_%) make-seed-corpus
	$(FUZZ_DIR)/fuzz/make-seed-corpus $(FUZZ_DIR)/seeds
	mkdir -p $(FUZZ_DIR)/findings
	set -e; for target in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$target; \
	  $(FUZZ_DIR)/fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -max_len=4096 \
	    -print_final_stats=1 -artifact_prefix=$(FUZZ_DIR)/findings/$$target- \
	    $(FUZZ_DIR)/corpus/$$target $(FUZZ_DIR)/seeds/$$target; \
	done

# Speed measurements (not part of `make test`); bench/vs-cmp is run by hand.
bench: build
	$(BUILD_DIR)/bench/wavtwin_bench

SOURCES = $(shell git ls-files '*.cpp' '*.h' '*.h.in' 2>/dev/null)

format:
	clang-format -i $(SOURCES)

format-check:
	clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build
