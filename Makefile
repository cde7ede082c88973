# The everyday commands; CMake presets do the real work.

PRESET ?= default
BUILD_DIR := build/$(PRESET)
CLI := $(BUILD_DIR)/cli/wavtwin-cli
EXAMPLES := $(BUILD_DIR)/examples

.PHONY: all build deps demo run package test test-asan bench format format-check clean

all: build

deps:
	scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake --preset $(PRESET)

build: $(BUILD_DIR)/build.ninja
	cmake --build --preset $(PRESET)

demo: deps
	$(MAKE) build
	$(EXAMPLES)/make-example-pair $(EXAMPLES)
	-$(CLI) $(EXAMPLES)/original.wav $(EXAMPLES)/copy.wav

# The window; FILES="a.wav b.wav" fills its two name boxes.
run:
	$(MAKE) build
	$(BUILD_DIR)/app/wavtwin $(FILES)

# A Debian package of both programs, written to $(BUILD_DIR).
package: deps
	$(MAKE) build
	cmake --build --preset $(PRESET) --target package

test: deps format-check
	$(MAKE) build
	ctest --preset $(PRESET)

test-asan:
	$(MAKE) test PRESET=asan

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
