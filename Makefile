# make        builds the six programs into build/bin/
# make run    starts the master menu QX000 in this terminal
# make test   builds and runs every test
# make sanitize  the same tests in build-sanitize/ with ASan and UBSan
# make bench  builds the benchmarks in build-bench/ (Release) and runs them, then
#             times the whole programs of that build (bench/whole-process.sh)

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
BENCH_BUILD ?= build-bench
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps run test sanitize bench clean

all: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

deps:
	@tools/install-deps.sh

run: all
	@$(BUILD)/bin/QX000

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQUORVALEX_SANITIZE=ON >/dev/null
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUORVALEX_BENCH=ON >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks QX000 QX001 QX002 QX003 QX004 QX005
	@for program in $(BENCH_BUILD)/bench/*_bench; do echo "== $$program"; $$program || exit 1; done
	bench/whole-process.sh $(BENCH_BUILD)/bin

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD)
