# make        builds the six programs into build/bin/
# make run    starts the master menu QX000 in this terminal
# make test   builds and runs every test
# make sanitize  the same tests in build-sanitize/ with ASan and UBSan
# make bench  the benchmarks, then the write calls of a whole QX001 run

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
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

bench: all
	cmake --build $(BUILD) -j $(JOBS) --target quorvalex_bench
	$(BUILD)/bench/quorvalex_bench
	tools/count-writes.sh $(BUILD)/bin

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
