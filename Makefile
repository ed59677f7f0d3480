# The two commands of the README: `make play` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

WEB_DIR ?= build-web
WEB_DEPS_DIR ?= build-web-deps
WEB_PORT ?= 8080

# What setup.sh installs and whether the test suites are built: everything by default (`make
# test`, `make build`); `make play` and `make install` only what the game needs.
SETUP_FLAGS ?= --tests
TESTING ?= ON
# Whether the build includes the benchmarks in bench/ (`make bench` always does; CI, which runs
# none, passes BENCHMARKS=OFF to `make test`).
BENCHMARKS ?= ON
bench: BENCHMARKS = ON
play install: SETUP_FLAGS =
play install: TESTING = OFF
package: SETUP_FLAGS = --package

.PHONY: setup configure build play test test-asan lint fuzz bench levels package install screenshots clean format \
	web serve-web test-web bench-web

setup:
	./scripts/setup.sh $(SETUP_FLAGS)

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=$(TESTING) \
	  -DBARNFLING_BENCHMARKS=$(BENCHMARKS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

play: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target barnfling
	$(abspath $(BUILD_DIR))/barnfling $(ARGS)

test: build
	./scripts/run-tests.sh $(BUILD_DIR)

# Unit and integration suites under AddressSanitizer and UndefinedBehaviorSanitizer; the build
# holds only those two suites (no benchmarks, no e2e or window programs), with line tables for
# debug information (-g1: the sanitizers' reports keep their functions, files and lines; the
# objects are a third smaller and link faster).
test-asan: setup
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBARNFLING_SANITIZE=ON -DBARNFLING_BENCHMARKS=OFF \
	  -DBARNFLING_TEST_SUITES='unit;integration' -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ctest -L 'unit|integration' --output-on-failure --timeout 600 -j $(JOBS)

# The Debian package of the game: dpkg-buildpackage -us -uc -b in a clean copy of this tree
# (debian/), results in $(BUILD_DIR)/package/ (barnfling_<version>_<arch>.deb, .changes).
package: setup
	JOBS=$(JOBS) ./scripts/build-package.sh $(BUILD_DIR)/package

# Installs into PREFIX (default /usr/local): the game and tools in games/, resources in
# share/games/barnfling/.
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The README's pictures, from the farm and framing window tests' own screenshots, halved and
# committed; and the AppStream screenshots (docs/screenshots/), at full size.
SHOTS_DIR ?= $(BUILD_DIR)/screenshots
screenshots: build
	rm -rf $(SHOTS_DIR) && mkdir -p $(SHOTS_DIR) docs
	BARNFLING_SCREENSHOT_DIR=$(abspath $(SHOTS_DIR)) xvfb-run -a -s "-screen 0 1280x1024x24" \
	  ./$(BUILD_DIR)/tests/window_game --gtest_filter='Framing.*:FarmWindow.*'
	./scripts/shrink-png.py $(SHOTS_DIR)/farm-540x960.png docs/farm.png
	./scripts/shrink-png.py $(SHOTS_DIR)/level-540x960.png docs/level.png
	./scripts/shrink-png.py $(SHOTS_DIR)/level-1280x720.png docs/level-landscape.png
	./scripts/metainfo-screenshots.sh $(BUILD_DIR)

# The naming rules of .clang-tidy over the game's, the engine's and the tools' sources.
lint: configure
	./scripts/lint.sh $(BUILD_DIR)

# Each libFuzzer target (fuzz/targets) for FUZZ_SECONDS under AddressSanitizer and
# UndefinedBehaviorSanitizer, from its seeds in fuzz/corpus; new crashes land in fuzz/crashes.
fuzz: setup
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBARNFLING_FUZZ=ON \
	  -DBARNFLING_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_save fuzz_levels fuzz_script fuzz_settings fuzz_replay
	./scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

bench: build
	./scripts/run-benchmarks.sh $(BUILD_DIR)

# Every shipped level played 50 times by the random, the aiming and the person-like player, on
# every core; fails when a level is below a bar (the aiming player wins 80 %; the person 90 % of
# the first five, 40 % of the others) or the curve misses one (random kicks win at most 45 % from
# level 10 on and 25 % over the last 30 levels; the person 55 to 85 % over the last 30, fewer than
# over the 30 after the first five). The daily set is proven the same way, against the bars of
# single levels. The table goes to the terminal and to $(BUILD_DIR)/levels-plays.json;
# then the eggs, coins and stars of players who play as the person did (economy.py, its bars).
levels: build
	./$(BUILD_DIR)/barnfling-levels --plays 50 --json $(BUILD_DIR)/levels-plays.json
	./$(BUILD_DIR)/barnfling-levels content/assets/LevelConfigs/daily.json --plays 20 --daily
	python3 app/barnfling-levels/economy.py $(BUILD_DIR)/levels-plays.json

# The game for the browser (WebAssembly + WebGL2) into $(WEB_DIR): index.html, barnfling.js,
# barnfling.wasm, barnfling.data (the packed resources), the manifest, the icons, the service worker.
# The libraries it links are built once from Debian's sources into $(WEB_DEPS_DIR).
web:
	./scripts/setup.sh --web
	JOBS=$(JOBS) ./scripts/build-web-deps.sh $(WEB_DEPS_DIR)
	NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B $(WEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DBARNFLING_WEB_DEPS=$(abspath $(WEB_DEPS_DIR))
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR) -j $(JOBS)

# Serves the web build on 127.0.0.1 (WEB_PORT, default 8080) and prints the address.
serve-web: web
	node tests/web/serve.mjs $(WEB_DIR) $(WEB_PORT)

# The web build in Debian's Chromium, headless, driven by puppeteer-core (tests/web).
test-web: web
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/run.mjs $(WEB_DIR)

# Frame times (the game's and the browser's frame-to-frame intervals), the first frame and the
# transferred size of the web build in headless Chromium, on all cores and with the CPU slowed 4
# times (for two cores: taskset -c 0,1 node tests/web/bench.mjs $(WEB_DIR)).
bench-web: web
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR) -j $(JOBS) --target barnfling-bench
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	node tests/web/bench.mjs $(WEB_DIR)
	node tests/web/bench.mjs $(WEB_DIR) 300 --throttle 4

format:
	find engine Scripts content app tests bench _Packages -name '*.h' -o -name '*.cpp' 2>/dev/null | xargs -r clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(WEB_DIR) $(WEB_DEPS_DIR)
