# Convenience wrapper around CMake.  "make check" is the whole test suite:
# a normal build and an ASan+UBSan build, each running every test.
JOBS ?= $(shell nproc)

all: build/quarn

build/quarn: FORCE
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

build-san/quarn: FORCE
	cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARN_SANITIZE=ON >/dev/null
	cmake --build build-san -j $(JOBS)

check: build/quarn build-san/quarn
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-san && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

install: build/quarn
	cmake --install build

clean:
	rm -rf build build-san

.PHONY: all check install clean FORCE
