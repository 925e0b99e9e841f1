# Entry points for a fresh Debian 12 machine; every target installs what is missing first.
JOBS       ?= $(shell nproc)
BUILD      ?= build
TEST_BUILD ?= build-test
# Where the fuzz targets had a tree of their own; clean still removes it.
FUZZ_BUILD ?= build-fuzz
# The program directory: the game runs here and keeps what the user puts or saves here; the build
# only refreshes sorvane, sorvan.dat and the examples in it, and clean leaves it alone.
GAME       ?= $(CURDIR)/game
FUZZ_SECONDS ?= 20
GENERATOR  := -G Ninja

# Compiler cache hits across clones of the repository (CI builds a fresh clone each time).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
# The test files use a precompiled header; ccache caches them only when told so.
export CCACHE_SLOPPINESS := pch_defines,time_macros

export ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=1:strict_string_checks=1
export LSAN_OPTIONS ?= suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build run test test-build unit fuzz clean

all: build

deps:
	bash tools/deps.sh

# The shipped game is compiled by the same compiler as the tested tree (test-build below), so what
# the tests pass is what runs.
COMPILER  := -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14

configure: deps
	cmake -S . -B $(BUILD) $(GENERATOR) $(COMPILER) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSORVANE_TESTS=OFF \
	  -DSORVANE_PROGRAM_DIR=$(abspath $(GAME))

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(GAME) && ./sorvane

# One clang tree serves the unit and e2e tests and the fuzz targets, all built with AddressSanitizer
# and UndefinedBehaviorSanitizer, so the engine compiles once; lld links its many large programs
# faster. The tests run headless.
test-build: deps
	cmake -S . -B $(TEST_BUILD) $(GENERATOR) $(COMPILER) \
	  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	  -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DSORVANE_SANITIZE=ON -DSORVANE_FUZZ=ON \
	  -DSORVANE_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(TEST_BUILD) -j $(JOBS)

unit: test-build
	cd $(TEST_BUILD) && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
	  ctest --output-on-failure -j $(JOBS) --timeout 300 -LE '^fuzz$$'

fuzz: test-build
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) -L '^fuzz$$'

test: unit fuzz

# Only the build trees: the program directory $(GAME) is the user's.
clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(FUZZ_BUILD)
