# make        builds the six programs into build/bin/
# make run    starts the master menu QX000 in this terminal
# make test   builds and runs every test
# make sanitize  the same tests in build-sanitize/ with ASan and UBSan
# make bench  benchmarks and whole-program timings of a Release build in build-release/

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
RELEASE_BUILD ?= build-release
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
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUORVALEX_BENCH=ON >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS)
	$(RELEASE_BUILD)/bench/quorvalex_engine_bench
	$(RELEASE_BUILD)/bench/quorvalex_printout_bench
	bench/whole-process.sh $(RELEASE_BUILD)/bin

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(RELEASE_BUILD)
