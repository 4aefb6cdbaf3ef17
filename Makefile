# Set-up, build and test in one place. Works on a fresh machine (installs what
# is missing with apt-get, as root) and on one where everything is present.

PACKAGES := cmake make g++ pkg-config libsqlite3-dev libreadline-dev sqlite3 libgtest-dev libgmock-dev libbenchmark-dev clang-format faketime valgrind
BUILD    ?= build
# The sanitizer build keeps its own tree, so the two never mix objects.
ASAN_BUILD ?= build-asan
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
WERROR   := $(if $(CI),ON,OFF)
SUDO     := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build test test-dates test-valgrind configure-asan test-asan demo bench bench-all format format-check clean

all: build

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "installing:$$missing"; \
	  $(SUDO) apt-get update -qq && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIN_WERROR=$(WERROR)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every test again with the machine's clock moved to a leap day, to the
# last minute of a year and to a late evening: a test that reads the machine's date instead of
# fixing its own clocks fails here.
OTHER_DATES := '2028-02-29 12:00:00' '2027-12-31 23:59:30' '2028-01-19 23:59:40'

test-dates: build
	@for d in $(OTHER_DATES); do \
	  echo "== every test with the machine's clock at $$d"; \
	  (cd $(BUILD) && faketime "$$d" ctest --output-on-failure -j $(JOBS)) || exit 1; \
	done

# The DataWindow benchmarks under valgrind: their windows of static storage
# duration go after the thread's row pool at exit, and any read or write of
# memory that went by then fails the run.
test-valgrind: build
	valgrind --error-exitcode=1 -q $(BUILD)/bin/bench_dw \
	  --benchmark_filter='BM_RetrieveDataWindow|BM_SumForAllDataWindow' --benchmark_min_time=0.0001

# Every test again under AddressSanitizer and UndefinedBehaviorSanitizer: a
# use of freed memory, an overflow or undefined behaviour fails its test.
# That build keeps every assert on, and each DataWindow operation that
# changes rows ends with the row store's invariant check (sampled on large
# stores): a broken cached figure fails the test that made it.
configure-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFIN_WERROR=$(WERROR) -DFIN_SANITIZE=ON

test-asan: configure-asan
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The demo builds only the console host and what it links, not the tests
# and benchmarks.
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target finhost
	$(BUILD)/bin/finhost demo

# The project against SQLite alone, path by path, at ROWS rows (and a quarter
# of them), then the purchase bill and the stored bill's save as a plain
# SQLite program in a process of its own; `make bench ROWS=400000`;
# `make bench PATHS="receipt fee"` for only the paths whose names hold one
# of the words. bench-all runs every benchmark program.
ROWS ?= 100000
PATHS ?=

bench: build
	$(BUILD)/bin/bench_ratios $(ROWS) $(PATHS)
	$(BUILD)/bin/bench_plain $(ROWS) $(PATHS)

bench-all: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b" --benchmark_min_time=0.2; done

FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h' '*.hpp' 2>/dev/null)

format:
	clang-format -i $(FORMAT_FILES)

format-check: deps
	clang-format --dry-run --Werror $(FORMAT_FILES)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
