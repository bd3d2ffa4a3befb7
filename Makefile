# Top-level entry points.  The build itself is CMake + Ninja in build/.
BUILD    ?= build
JOBS     ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure check demo clean sanitize

all: configure
	cmake --build $(BUILD) -j $(JOBS)

deps:
	scripts/install-deps

configure:
	@if [ ! -f $(BUILD)/build.ninja ]; then \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS); \
	fi

check: deps all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: deps all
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
