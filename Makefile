# SPDX-FileCopyrightText: Copyright 2026 Kalvento contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test

.PHONY: deps build run test fuzz bench clean package

deps:
	bash scripts/install-deps.sh

build: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DKALVENTO_TESTS=OFF >/dev/null
	cmake --build $(RELEASE_DIR) -j $(JOBS)

# With a desktop session: the window. Without one: the sample analysis on the command line.
run: build
	bash scripts/make-samples.sh build/samples
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then \
	  echo "Starting the window; the samples are in build/samples/."; \
	  $(RELEASE_DIR)/bin/kalvento; \
	else \
	  $(RELEASE_DIR)/bin/kalvento-cli analyse --settings build/samples.ini \
	    --created "EXIF taken,DOCS created,FILENAME,SAMEDATE" --pattern-created "YYYY-MM-DD" \
	    --modified "EXIF changed,DOCS modified,FILENAME,SAMEDATE" --pattern-modified "YYYY-MM-DD" \
	    build/samples/ && \
	  echo "The window: $(RELEASE_DIR)/bin/kalvento (needs a desktop session: DISPLAY or WAYLAND_DISPLAY)."; \
	fi

# The Debian package of the release build: build/release/kalvento_VERSION_ARCH.deb.
package: build
	cmake --build $(RELEASE_DIR) --target package

test: deps package
	bash scripts/check-format.sh
	bash scripts/check-licence.sh
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DKALVENTO_SANITIZE=ON >/dev/null
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && TZ=Europe/Berlin ctest --output-on-failure -j $(JOBS)
	bash tests/package/check-package.sh $(RELEASE_DIR) $(TEST_DIR)/bin/package_probe
	bash scripts/run-fuzz.sh build/fuzz 3

# A longer run of every fuzz target (FUZZ_SECONDS each).
FUZZ_SECONDS ?= 120
fuzz: deps
	bash scripts/run-fuzz.sh build/fuzz $(FUZZ_SECONDS)

bench: build
	bash bench/analysis.sh
	bash bench/documents.sh
	bash bench/correction.sh
	bash bench/undo.sh
	bash bench/exports.sh
	bash bench/images.sh
	bash bench/takeout.sh
	bash bench/progress.sh
	bash bench/window.sh
	bash bench/view.sh

clean:
	rm -rf build
