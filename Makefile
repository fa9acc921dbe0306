# Tessavoran: `make run` starts the program, `make test` runs every test.
# Both install what is missing from Debian's packages first.

SHELL := /bin/bash
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
BENCH_BUILD ?= build-bench
FUZZ_BUILD ?= build-fuzz
TSAN_BUILD ?= build-tsan

PACKAGES := build-essential cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
	zlib1g-dev libminizip-dev libfox-1.6-dev libxtst-dev xvfb xauth x11-utils imagemagick \
	fonts-dejavu-core clang libclang-rt-14-dev libpcre2-dev

.PHONY: all deps build run test screenshots bench fuzz clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  SUDO=""; [ "$$(id -u)" -ne 0 ] && SUDO=sudo; \
	  $$SUDO apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSAVORAN_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/tessavoran $(ARGS)

test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTESSAVORAN_SANITIZE=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	@# ThreadSanitizer's build and tests (tests/run_tsan.sh) and the compiling of every benchmark
	@# (tests/compile_benchmarks.sh) go on beside the rest, and are waited for at the end.
	@# Every fuzz target, built with a plain driver, runs once over its seeds and saved inputs (fuzz/CMakeLists.txt).
	@# Every test runs once: each test program whole, in shuffled shares side by side, and the layers' link checks.
	@# (One test alone: ctest -R name in $(TEST_BUILD).)
	tests/run_tsan.sh $(TSAN_BUILD) $(JOBS) & tsan=$$!; \
	tests/compile_benchmarks.sh $(TEST_BUILD) $(JOBS) & benches=$$!; \
	{ (cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS) -R '^fuzz_replay_') \
	  && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp tests/run_whole.sh $(TEST_BUILD)/tests \
	  && (cd $(TEST_BUILD) && ctest --output-on-failure -R '^layer_'); }; rest=$$?; \
	wait $$tsan; tsanrc=$$?; wait $$benches; benchesrc=$$?; \
	exit $$(( rest != 0 || tsanrc != 0 || benchesrc != 0 ))

# The README's pictures of the windows, taken by the window tests into docs/.
screenshots: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTESSAVORAN_SANITIZE=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS) --target mainwin_tests
	mkdir -p docs
	cd $(TEST_BUILD)/tests && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp TESSAVORAN_SCREENSHOTS=$(CURDIR)/docs \
	  xvfb-run -a -s "-screen 0 1280x1024x24" ./mainwin_tests --gtest_filter='DocsScreenshots.*'

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTESSAVORAN_TESTS=OFF -DTESSAVORAN_BENCH=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@# GUI benchmarks draw on an X display: all of them run under Xvfb, as the tests do.
	xvfb-run -a -s "-screen 0 1280x1024x24" bash -c \
	  'for b in $(BENCH_BUILD)/bench/bench_*; do [ -x "$$b" ] || continue; "$$b" || exit 1; done'

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTESSAVORAN_TESTS=OFF -DTESSAVORAN_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@# Each target from its seeds and saved inputs; what it finds goes to $(FUZZ_BUILD)/findings/.
	@mkdir -p $(FUZZ_BUILD)/findings
	@for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
	  n=$$(basename $$f); mkdir -p $(FUZZ_BUILD)/corpus/$$n; \
	  saved=fuzz/regressions/$${n#fuzz_}; [ -d $$saved ] || saved=; \
	  $$f -max_total_time=$${FUZZ_SECONDS:-60} -artifact_prefix=$(FUZZ_BUILD)/findings/$$n- \
	    $(FUZZ_BUILD)/corpus/$$n fuzz/seeds/$${n#fuzz_} $$saved || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(TSAN_BUILD)
