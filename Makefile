# The two commands of the README: `make play` and `make test`. Both install what is missing first.
BUILD_DIR ?= build
ASAN_DIR ?= build-asan
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)

.PHONY: setup configure build play test test-asan fuzz bench levels clean format

setup:
	./scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

play: build
	./$(BUILD_DIR)/barnfling $(ARGS)

test: build
	./scripts/run-tests.sh $(BUILD_DIR)

# Unit and integration suites under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: setup
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBARNFLING_SANITIZE=ON -DBARNFLING_BENCHMARKS=OFF
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ctest -L 'unit|integration' --output-on-failure --timeout 600 -j $(JOBS)

# Each libFuzzer target (fuzz/targets) for FUZZ_SECONDS under AddressSanitizer and
# UndefinedBehaviorSanitizer, from its seeds in fuzz/corpus; new crashes land in fuzz/crashes.
fuzz: setup
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBARNFLING_FUZZ=ON \
	  -DBARNFLING_BENCHMARKS=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_save fuzz_levels fuzz_script fuzz_settings
	./scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

bench: build
	./scripts/run-benchmarks.sh $(BUILD_DIR)

# Every shipped level played 50 times by the random and the aiming player; fails when a level is
# below the bar (the aiming player wins 80 %, 95 % of the first five). The table goes to the
# terminal and to $(BUILD_DIR)/levels-plays.json.
levels: build
	./$(BUILD_DIR)/barnfling-levels --plays 50 --json $(BUILD_DIR)/levels-plays.json

format:
	find engine Scripts content app tests bench _Packages -name '*.h' -o -name '*.cpp' 2>/dev/null | xargs -r clang-format -i

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
