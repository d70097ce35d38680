# make           builds the six programs and the quorvalex command into build/bin/
# make run       builds the programs alone, quietly, and starts the master menu QX000 here
# make test      builds and runs every test: a summary, or the output of what failed
# make sanitize  the same tests in build-sanitize/ with ASan and UBSan
# make install   installs the suite under PREFIX (/usr/local); DESTDIR is honoured
# make uninstall removes what the last make install put in (same DESTDIR)
# make package   builds the Debian package in build/, then lintian and hardening-check
# make bench     builds the benchmarks in build-bench/ (Release) and runs them;
#                then times it against build-bench-plain/, built without hardening
# make fuzz      each libFuzzer target of fuzz/ for FUZZ_SECONDS, in build-fuzz/
# make clean     removes the build folders

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
PLAIN_BENCH_BUILD ?= build-bench-plain
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
PREFIX ?= /usr/local
# The commit whose programs make bench times beside the new ones.
BENCH_BEFORE ?= de22460

# Quiet: no "Entering directory" lines from the build's own makefiles, and
# no "Built target" line for each target; a file compiled is still named.
MAKEFLAGS += --no-print-directory
QUIET_BUILD = -DCMAKE_RULE_MESSAGES=ON -DCMAKE_TARGET_MESSAGES=OFF

.PHONY: all deps run test sanitize install uninstall package bench fuzz clean

# Each target installs the package groups it needs (tools/install-deps.sh).
DEPS = tools/install-deps.sh

all: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(QUIET_BUILD) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

deps:
	@$(DEPS) build

# What a run starts or loads: the six programs, the command and the PDF
# drawing, not the tests. The build speaks only when it has something to
# say: its whole output on a failure, its warnings; else the menu alone.
RUN_TARGETS = QX000 QX001 QX002 QX003 QX004 QX005 quorvalex quorvalex_pdf_drawing

run: deps
	@mkdir -p $(BUILD) && log=$(BUILD)/run-build.log && \
	  { cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(QUIET_BUILD) && \
	    cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS); } >$$log 2>&1 || { cat $$log; exit 1; }; \
	  grep -E -A4 'warning:|CMake Warning' $$log || true
	@$(BUILD)/bin/QX000

test: all
	@$(DEPS) test browser
	@tools/run-tests.sh $(BUILD) $(JOBS)

sanitize: deps
	@$(DEPS) test browser
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORVALEX_SANITIZE=ON $(QUIET_BUILD) >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@tools/run-tests.sh $(SANITIZE_BUILD) $(JOBS)

install: all
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" tools/uninstall.sh $(BUILD)

package: all
	@$(DEPS) package
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls -1 "$(CURDIR)/$(BUILD)"/quorvalex_*.deb
	@tools/check-package.sh "$(CURDIR)/$(BUILD)"/quorvalex_*.deb "$(CURDIR)/$(BUILD)/bin"

# Google Benchmark first, each benchmark five times over (mean, median and
# spread: single runs move with the machine's load), then the whole programs
# of the same Release build timed against cat, beside those of BENCH_BEFORE
# (built once in $(BENCH_BUILD)/before/); the last table is the one to read.
bench: deps
	@$(DEPS) bench
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUORVALEX_BENCH=ON $(QUIET_BUILD) >/dev/null
	@cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks QX000 QX001 QX002 QX003 QX004 QX005 quorvalex
	@before=$$(bench/baseline.sh $(BENCH_BEFORE) $(BENCH_BUILD)/before $(JOBS)) && \
	  for program in $(BENCH_BUILD)/bench/*_bench; do echo "== $$program"; \
	    $$program --benchmark_repetitions=5 --benchmark_display_aggregates_only=true || exit 1; done && \
	  echo "== whole programs: before = $(BENCH_BEFORE), after = this tree" && \
	  bench/whole-process.sh $(BENCH_BUILD)/bin "$$before" && \
	  echo "== a portfolio's peak memory: before = $(BENCH_BEFORE), after = this tree" && \
	  bench/portfolio-memory.sh $(BENCH_BUILD)/bin "$$before"
	@echo "== a portfolio in shards over hosts made on this machine" && bench/portfolio-hosts.sh $(BENCH_BUILD)/bin
	@cmake -S . -B $(PLAIN_BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUORVALEX_HARDEN=OFF $(QUIET_BUILD) >/dev/null
	@cmake --build $(PLAIN_BENCH_BUILD) -j $(JOBS) --target QX000 QX001 QX002 QX003 QX004 QX005 quorvalex
	@echo "== the hardening flags: $(BENCH_BUILD) against $(PLAIN_BENCH_BUILD) without them"
	@bench/hardening-cost.sh $(BENCH_BUILD)/bin $(PLAIN_BENCH_BUILD)/bin
	@bench/serve-load.sh $(BENCH_BUILD)/bin

fuzz: deps
	@$(DEPS) fuzz
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DQUORVALEX_FUZZ=ON $(QUIET_BUILD) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target quorvalex_fuzzers
	@fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD) $(PLAIN_BENCH_BUILD) $(FUZZ_BUILD)
