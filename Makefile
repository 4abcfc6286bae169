# Entry points of the suite's build. `make test` sets up a fresh Debian 12
# machine (packages, configure, build) and runs every test suite beside a
# private PostgreSQL server (VEXTRON_SKIP_PG=1: without it and its tests);
# PRESET=sanitize does the same under ASan and UBSan.
PRESET ?= debug
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc)
PROGRAM ?=
ARGS ?=
SECONDS ?= 60

.PHONY: deps configure build test bench fuzz run sim clean

deps:
	bash scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && bash $(CURDIR)/scripts/with-test-postgres ctest --output-on-failure -j $(JOBS) --timeout 300

# The release preset, every target, then every benchmark (scripts/run-bench);
# SMOKE=1 runs each benchmark once, as CI does.
bench: deps
	cmake --preset release
	cmake --build build/release -j $(JOBS)
	bash scripts/run-bench $(if $(SMOKE),--smoke) build/release

# Each libFuzzer target for SECONDS seconds (clang build in build/fuzz).
fuzz: deps
	cmake --preset fuzz
	cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	bash scripts/run-fuzz build/fuzz $(SECONDS)

# With no PROGRAM: one production cycle through Vexconsole on the simulated
# programmer (vexdemo); otherwise that program with ARGS. Only the programs
# run (and what they link) are built.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(if $(PROGRAM),$(PROGRAM) vextron_data,vextron_demo)
	$(if $(PROGRAM),$(BUILD_DIR)/bin/$(PROGRAM) $(ARGS),$(BUILD_DIR)/bin/vexdemo)

# Vextools beside the simulated programmer holding the demo project, in a
# private settings folder (scripts/vextools-demo); ARGS go to Vextools.
# DEMO_DIR=DIR keeps that folder in DIR for the next run.
.PHONY: vextools-demo
vextools-demo: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vextools_demo
	VEXTOOLS_DEMO_DIR="$(DEMO_DIR)" bash scripts/vextools-demo $(BUILD_DIR)/bin $(ARGS)

# The simulated programmer on a pseudo-terminal (vexsim --help lists ARGS).
sim: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vexsim vextron_data
	$(BUILD_DIR)/bin/vexsim $(ARGS)

clean:
	rm -rf build
