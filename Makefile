# Top-level entry points.  The build itself is CMake + Ninja in build/.
BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# The programs the entry points run (tests put stand-ins in their place).
DEPS     ?= scripts/install-deps
CMAKE    ?= cmake
CTEST    ?= ctest

.PHONY: all deps configure check demo clean sanitize

all: configure
	$(CMAKE) --build $(BUILD) -j $(JOBS)

deps:
	$(DEPS)

configure:
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  $(CMAKE) -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS); \
	fi

# The packages are installed before the build is configured, under any -j:
# a configure step that ran beside the installation would find the
# libraries missing and keep its NOTFOUND results.  So check and demo make
# the build only once deps has ended, in a make of their own.
check: deps
	$(MAKE) --no-print-directory all
	cd $(BUILD) && $(CTEST) --output-on-failure -j $(JOBS)

demo: deps
	$(MAKE) --no-print-directory all
	scripts/run-demo $(BUILD)

# AddressSanitizer + UndefinedBehaviorSanitizer build and tests in build-asan/.
# A segmentation fault is left to the programs' own handlers (the tests send
# SIGSEGV to links and check how the job ends).  The jobs run in a working
# memory of 128 MB rather than the default share of the machine's memory:
# the sanitizer marks the whole block in its shadow memory at every link's
# start and end, which for gigabytes makes each link seconds slower.
sanitize: deps
	ASAN_OPTIONS=handle_segv=0 MORVA_MEMORY=128MB $(MAKE) check BUILD=build-asan CMAKE_FLAGS="-DMORVANE_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo"

clean:
	rm -rf $(BUILD)
