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

.PHONY: all build setup win32 win64 native demo test dist clean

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

test: setup build
	cd $(BUILD)/native && ctest --output-on-failure -j $(JOBS)

dist: setup win32 win64
	bash scripts/dist "$(BUILD)"

clean:
	rm -rf $(BUILD) dist
