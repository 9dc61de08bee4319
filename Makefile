# Top-level driver over CMake. Programs land in build/bin/.
BUILD      ?= build
BENCHBUILD ?= build-bench
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure check demo demo-caller sample bench clean format

all: deps configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON $(CMAKE_FLAGS)

deps:
	@sh tools/deps.sh

check: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sample: all
	sh samples/make-sample.sh $(BUILD)

demo: sample
	PROBOARD=$(abspath $(BUILD))/sample-bbs $(BUILD)/bin/quorvik-console

# Be a caller: bbshost runs the extension on the sample board in this terminal.
demo-caller: sample
	$(BUILD)/bin/bbshost --utf8 --sysdir $(abspath $(BUILD))/sample-bbs $(BUILD)/bin/quorvik.so

bench:
	@sh tools/deps.sh bench
	@test -f $(BENCHBUILD)/CMakeCache.txt || cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF -DQV_BENCH=ON -DQV_TESTS=OFF
	cmake --build $(BENCHBUILD) -j $(JOBS)
	sh bench/run-all.sh $(BENCHBUILD)

format:
	find . -path ./build -prune -o -path ./$(BENCHBUILD) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BENCHBUILD)
