# The two commands of the README:
#   make run    install what running needs, build only the program, and start gridlevs in samples/
#   make test   install the test tools too, build everything, and run every test (normal and
#               sanitizer builds, arm64 under qemu, the WebAssembly core under node); every stage
#               runs even when one fails, and a table of their results ends the run
#   make web    install only what the page needs, and build the browser page

JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
ARM64_BUILD ?= build-arm64
WASM_BUILD ?= build-wasm
WEB_BUILD ?= build-web
DEB_BUILD ?= build-deb
DEB_ARCH = $(shell dpkg --print-architecture)
RELEASE_BUILD ?= build-release
FUZZ_SECONDS ?= 60
# Warnings as errors (GRIDLEVS_WERROR): on in make test's builds, off in a user's.
WERROR ?= OFF

.PHONY: run test deps deps-run deps-web deps-deb build-program build build-asan build-release \
  ctest-release ctest-normal ctest-asan compare-reports check-format check-layers fuzz bench \
  install clean arm64-test wasm-test web page deb deb-arm64 deb-test

run: deps-run build-program
	cd samples && $(abspath $(BUILD))/gridlevs $(ARGS)

# The stages (scripts/run-test-stages.sh): the builds, the page, both ctest trees, the fuzzers,
# arm64, WebAssembly, the format and layering checks, the reports of the three builds compared,
# the Debian package's test, and a Release (-O3) build with every test run in it; warnings are errors in all of them
# (WERROR=ON).
test: deps
	@MAKE="$(MAKE)" WERROR=ON scripts/run-test-stages.sh

ctest-normal:
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	  $(CURDIR)/scripts/ctest-skips.sh . ; exit $$status

ctest-asan:
	@cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	  $(CURDIR)/scripts/ctest-skips.sh . ; exit $$status

compare-reports:
	scripts/compare-reports.sh $(BUILD)/gridlevs $(FUZZ_BUILD)/gridlevs $(ARM64_BUILD)/gridlevs-run

deps:
	@scripts/install-deps.sh test

deps-run:
	@scripts/install-deps.sh run

deps-deb:
	@scripts/install-deps.sh deb

deps-web:
	@scripts/install-deps.sh web

# The program and its modules, without the tests and benchmarks (they need the test tools).
build-program:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDLEVS_TESTS=OFF \
	  -DGRIDLEVS_BENCHMARKS=OFF
	cmake --build $(BUILD) -j $(JOBS) --target gridlevs

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDLEVS_TESTS=ON \
	  -DGRIDLEVS_BENCHMARKS=ON -DGRIDLEVS_WERROR=$(WERROR)
	cmake --build $(BUILD) -j $(JOBS)

build-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGRIDLEVS_SANITIZE=ON -DGRIDLEVS_BENCHMARKS=OFF \
	  -DGRIDLEVS_WERROR=$(WERROR)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Release (-O3), tests and benchmarks included: the optimizer's warnings are errors too.
build-release:
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DGRIDLEVS_TESTS=ON \
	  -DGRIDLEVS_BENCHMARKS=ON -DGRIDLEVS_WERROR=$(WERROR)
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# The optimiser may use what the other trees leave alone (no assertions, -O3): the same tests.
ctest-release: build-release
	@cd $(RELEASE_BUILD) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	  $(CURDIR)/scripts/ctest-skips.sh . ; exit $$status

# arm64 Linux: cross-built, every test run under qemu-aarch64.
arm64-test:
	scripts/run-target-tests.sh arm64 $(ARM64_BUILD) $(JOBS)

# WebAssembly: the platform-free core and its tests, run under node.
wasm-test:
	scripts/run-target-tests.sh wasm $(WASM_BUILD) $(JOBS)

# The browser page: index.html, the program as JavaScript and WebAssembly, the samples, in
# $(WEB_BUILD)/page (serve that folder, or open its index.html).
web: deps-web page

page:
	cmake -S . -B $(WEB_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DGRIDLEVS_TESTS=OFF -DGRIDLEVS_BENCHMARKS=OFF \
	  -DGRIDLEVS_WERROR=$(WERROR)
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD) -j $(JOBS) --target gridlevs_page
	cmake -S . -B $(WEB_BUILD)-mt -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-emscripten.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DGRIDLEVS_TESTS=OFF -DGRIDLEVS_BENCHMARKS=OFF -DGRIDLEVS_PAGE_THREADS=ON \
	  -DGRIDLEVS_WERROR=$(WERROR)
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_BUILD)-mt -j $(JOBS) --target gridlevs_page
	cp $(WEB_BUILD)-mt/page/gridlevs-mt.js $(WEB_BUILD)-mt/page/gridlevs-mt.wasm \
	  $(WEB_BUILD)-mt/page/gridlevs-mt.worker.js $(WEB_BUILD)/page/

check-format:
	@scripts/check-format.sh

check-layers:
	@scripts/check-layers.py

fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIDLEVS_FUZZ=ON \
	  -DGRIDLEVS_TESTS=OFF -DGRIDLEVS_BENCHMARKS=OFF -DGRIDLEVS_WINDOW=OFF -DGRIDLEVS_GDAL=OFF \
	  -DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 -DGRIDLEVS_WERROR=$(WERROR)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

bench: build
	scripts/run-benchmarks.sh $(BUILD)

# The program, its modules, the man page, the samples and the completion, under /usr/local
# (PREFIX=... elsewhere); the tests are not built for it.
PREFIX ?= /usr/local
# Built as whoever runs make; only the copy into PREFIX goes through sudo, where that user may
# not write there (so that no root-owned build folder is left for a later make run).
install: deps-run build-program
	@if [ "$$(id -u)" = 0 ] || [ -w "$(PREFIX)" ]; then \
	  cmake --install $(BUILD) --prefix $(PREFIX); \
	elif command -v sudo >/dev/null 2>&1; then \
	  sudo cmake --install $(BUILD) --prefix $(PREFIX); \
	else \
	  echo "make install: $(PREFIX) is not writable: run it as root or install sudo" >&2; exit 1; \
	fi

# The Debian package $(DEB_BUILD)/gridlevs_VERSION_ARCH.deb (sudo apt install ./that.deb), and
# the arm64 one from the cross build (its libraries come with make deps).
deb: deps-deb
	scripts/build-deb.sh $(DEB_BUILD) $(DEB_ARCH) $(JOBS)

deb-arm64: deps-deb
	scripts/build-deb.sh $(DEB_BUILD) arm64 $(JOBS)

# The package checked by lintian, built again for the same bytes, cross-built for arm64, and
# installed, used and purged in a fresh Debian 12 root (scripts/test-deb.sh).
deb-test: deb
	scripts/test-deb.sh $(DEB_BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(ARM64_BUILD) $(WASM_BUILD) $(WEB_BUILD) $(WEB_BUILD)-mt \
	  $(DEB_BUILD) $(RELEASE_BUILD)
