# Convenience wrapper around CMake.  "make check" is the whole test suite:
# a normal build, a gcc ASan+UBSan build and, when clang is installed, a
# clang ASan+UBSan build, each running every test.
JOBS ?= $(shell nproc)
CLANG := $(shell command -v clang++ 2>/dev/null)

all: build/quarn

build/quarn: FORCE
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

build-san/quarn: FORCE
	cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARN_SANITIZE=ON >/dev/null
	cmake --build build-san -j $(JOBS)

build-clang/quarn: FORCE
	cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARN_SANITIZE=ON \
	  -DQUARN_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	cmake --build build-clang -j $(JOBS)

check: build/quarn build-san/quarn $(if $(CLANG),build-clang/quarn)
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-san && ctest --output-on-failure -j $(JOBS)
ifneq ($(CLANG),)
	cd build-clang && ctest --output-on-failure -j $(JOBS)
else
	@echo "clang++ not found: the clang build is skipped"
endif

# Regenerate what quarn generates and the tree keeps: src/parse-gram.cc and
# the skeleton tests' canned streams.  Build again afterwards: the new
# parser is compiled into quarn.
regen: build/quarn
	cmake --build build --target regen

install: build/quarn
	cmake --install build

clean:
	rm -rf build build-san build-clang

.PHONY: all check regen install clean FORCE
