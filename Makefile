# SPDX-License-Identifier: GPL-3.0-or-later
# Thin wrapper around CMake: every target installs what is missing first.
BUILD   ?= build
DIR     ?= $(CURDIR)
PREFIX  ?= /usr/local
JOBS    ?= $(shell nproc 2>/dev/null || echo 2)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: deps configure build run test test-core lint test-sanitize fuzz test-windows \
        bench install package test-package package-windows build-matrix clean

deps:
	@scripts/install-deps

# Warnings stop the build only when WERROR=ON is asked for (make test asks);
# an existing build folder takes the asked value over, and keeps its own
# value when none is asked for.
configure: deps
	@if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	        -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(if $(WERROR),-DTRAMSEL_WERROR=$(WERROR)) \
	        >/dev/null; \
	elif [ -n "$(WERROR)" ] && \
	     ! grep -qx 'TRAMSEL_WERROR:BOOL=$(WERROR)' $(BUILD)/CMakeCache.txt; then \
	  cmake -S . -B $(BUILD) -DTRAMSEL_WERROR=$(WERROR) >/dev/null; \
	fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Opens the window in DIR (the current directory when not given).
run: build
	@if [ ! -x $(BUILD)/app/tramsel ]; then \
	  echo "make run: $(BUILD) has no window: it is configured with TRAMSEL_BUILD_APP=OFF" \
	       "(cmake -S . -B $(BUILD) -DTRAMSEL_BUILD_APP=ON builds it)" >&2; \
	  exit 1; \
	fi
	@$(BUILD)/app/tramsel "$(DIR)"

# Every test, headless: the Linux tests, the lint, the Debian package's
# checks, then the sanitizer build, the fuzz smoke run and the Windows tests
# under Wine.
test test-core test-package: WERROR = ON
test: test-core
	@JOBS=$(JOBS) scripts/lint $(BUILD)
	@BUILD=$(BUILD) JOBS=$(JOBS) WERROR=ON scripts/test-package
	@scripts/test-sanitize
	@scripts/fuzz --smoke
	@scripts/test-windows

test-core: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# clang-format (check only) and clang-tidy (.clang-tidy) over our own code.
lint: build
	@JOBS=$(JOBS) scripts/lint $(BUILD)

test-sanitize: deps
	scripts/test-sanitize

fuzz: deps
	scripts/fuzz

# The Windows build under Wine: the core's and the CLI's tests, Qt for
# Windows (built once into ~/.cache/tramsel), the window's tests, the
# end-to-end test, and the installer installed and removed again.
test-windows:
	@JOBS=$(JOBS) scripts/test-windows

# build-windows/tramsel-<version>-setup.exe and -windows.zip.
package-windows:
	@JOBS=$(JOBS) scripts/package-windows

bench: build
	bench/run

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, built as Debian builds one (Release, dpkg-buildflags) in
# $(BUILD)/package; the .deb lands in $(BUILD). test-package checks it.
package: deps
	@BUILD=$(BUILD) JOBS=$(JOBS) WERROR=$(WERROR) scripts/package

test-package: deps
	@BUILD=$(BUILD) JOBS=$(JOBS) WERROR=$(WERROR) scripts/test-package

# Every build type with g++ and clang, and Debian's flags, warnings as errors.
build-matrix: deps
	scripts/build-matrix

clean:
	rm -rf $(BUILD) build-*
