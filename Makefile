# Top-level driver over CMake. Programs land in build/bin/.
BUILD      ?= build
BENCHBUILD ?= build-bench
RELEASE    ?= build-release
FUZZBUILD  ?= build-fuzz
MEMCHECKBUILD ?= build-valgrind
LINTBUILD  ?= build-lint
FUZZ_SECONDS ?= 60
WEB_PORT   ?= 8023
PREFIX     ?= /usr/local
DESTDIR    ?=
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps demo-deps demo-caller-deps configure check memcheck demo demo-caller demo-web web sample bench fuzz lint clean format install uninstall

all: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# A tree that a demo configured before make deps installed node finds it
# now, and with it the web caller's tests.
configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON $(CMAKE_FLAGS)
	@! grep -q '^QV_NODE:FILEPATH=QV_NODE-NOTFOUND' $(BUILD)/CMakeCache.txt || ! command -v node > /dev/null || cmake -S . -B $(BUILD) > /dev/null

deps:
	@sh tools/deps.sh

check: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) memcheck

# The test programs, and the programs they start, under valgrind's memcheck,
# on a build without sanitizers in a tree of its own (label "valgrind", an
# entry for each test suite; the allocation-failure tests, which replace
# operator new as valgrind does, are left out).
memcheck: deps
	@test -f $(MEMCHECKBUILD)/CMakeCache.txt || cmake -S . -B $(MEMCHECKBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=OFF -DQV_VALGRIND=ON $(CMAKE_FLAGS)
	cmake --build $(MEMCHECKBUILD) -j $(JOBS)
	cd $(MEMCHECKBUILD) && ctest -L valgrind -LE allocation --output-on-failure -j $(JOBS)

# The sample board and the demos install only what they build and run (no
# browser, valgrind or npm), and build only the programs they run, no test
# program.
demo-deps:
	@sh tools/deps.sh demo

demo-caller-deps:
	@sh tools/deps.sh demo-caller

sample: demo-deps configure
	cmake --build $(BUILD) -j $(JOBS) --target make-sample-board qelutil
	sh samples/make-sample.sh $(BUILD)

demo: sample
	cmake --build $(BUILD) -j $(JOBS) --target quorvik-console
	@echo "The sysop's console: Enter and g only draw the screen again here; to download, be a caller (make demo-caller, ztelnet, make demo-web: doc/sysop.md, Running it)."
	DOSDRIVE_C=$(abspath $(BUILD))/sample-bbs PROBOARD=$(abspath $(BUILD))/sample-bbs $(BUILD)/bin/quorvik-console

# Be a caller: bbshost runs the extension on the sample board in this terminal.
demo-caller: demo-caller-deps sample
	cmake --build $(BUILD) -j $(JOBS) --target bbshost quorvik
	@echo "Enter and g send by Zmodem and wait 20 s for a receiver, which this terminal lacks; to receive, use ztelnet over socat or make demo-web (doc/sysop.md, Running it)."
	DOSDRIVE_C=$(abspath $(BUILD))/sample-bbs $(BUILD)/bin/bbshost --utf8 --sysdir $(abspath $(BUILD))/sample-bbs $(BUILD)/bin/quorvik.so

# The web caller's packages from the npm registry (web/node_modules), its
# bundle of zmodem.js, and web/build/: the page's files alone, as served.
web:
	@sh tools/web-packages.sh

# Be a caller in a web browser: the sample board behind the web bridge on
# 127.0.0.1:$(WEB_PORT), downloads from its file areas, a silent caller sent
# away after 5 minutes as over telnet; Ctrl-C stops it all.
demo-web: deps sample web
	cmake --build $(BUILD) -j $(JOBS) --target bbshost quorvik
	DOSDRIVE_C=$(abspath $(BUILD))/sample-bbs sh tools/web-caller.sh -p $(WEB_PORT) -- $(abspath $(BUILD))/bin/bbshost --utf8 --node auto --idle 300 --sysdir $(abspath $(BUILD))/sample-bbs $(abspath $(BUILD))/bin/quorvik.so

bench:
	@sh tools/deps.sh bench
	@test -f $(BENCHBUILD)/CMakeCache.txt || cmake -S . -B $(BENCHBUILD) -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF -DQV_BENCH=ON -DQV_TESTS=OFF
	cmake --build $(BENCHBUILD) -j $(JOBS)
	sh bench/run-all.sh $(BENCHBUILD)

# A release build without sanitizers, in its own tree, installed under
# $(DESTDIR)$(PREFIX), which records there what it put in place; uninstall
# removes what that record lists under $(DESTDIR)$(PREFIX), and the
# directories the install made that are left empty.
install: deps
	@test -f $(RELEASE)/CMakeCache.txt || cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF -DQV_TESTS=OFF
	cmake --build $(RELEASE) -j $(JOBS)
	sh tools/install.sh $(RELEASE) "$(PREFIX)" "$(DESTDIR)"

uninstall:
	@sh tools/uninstall.sh "$(PREFIX)" "$(DESTDIR)"

# Every fuzz target for FUZZ_SECONDS each, all at once (FUZZ_JOBS at a time
# when set), with clang in a build tree of its own.
fuzz:
	@sh tools/deps.sh fuzz
	@test -f $(FUZZBUILD)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(FUZZBUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_SANITIZE=OFF -DQV_TESTS=OFF -DQV_FUZZ=ON
	cmake --build $(FUZZBUILD) -j $(JOBS)
	sh fuzz/run-all.sh $(FUZZBUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# clang-tidy's checks of .clang-tidy (every statement body in braces) over
# the sources of the programs, the tests, the benches and the fuzz targets,
# parsed with clang in a tree of their own; not part of make check.
lint:
	@sh tools/deps.sh lint
	@CC=clang CXX=clang++ cmake -S . -B $(LINTBUILD) -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=OFF -DQV_BENCH=ON -DQV_FUZZ=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
	sh tools/lint.sh $(LINTBUILD) $(JOBS)

format:
	find . -path ./build -prune -o -path ./$(BENCHBUILD) -prune -o -path ./$(FUZZBUILD) -prune -o -path ./$(MEMCHECKBUILD) -prune -o -path ./$(LINTBUILD) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(BENCHBUILD) $(RELEASE) $(FUZZBUILD) $(MEMCHECKBUILD) $(LINTBUILD)
