# Convenience wrapper around CMake.  "make check" is the whole test suite:
# a normal build, a gcc ASan+UBSan build and, when clang is installed, a
# clang ASan+UBSan build with the fuzz targets, each running every test.
# "make fuzz" runs each fuzz target for FUZZ_TIME seconds in FUZZ_JOBS
# processes, on the seeds of tests/fuzz/corpus and the inputs it found
# before (build-clang/fuzz/TARGET/corpus); it fails when an input crashed
# a target, leaked or timed out: copy it from build-clang/fuzz/TARGET/
# artifacts/RUN into tests/fuzz/regressions/TARGET, under a name that says
# what it found, once fixed.
JOBS ?= $(shell nproc)
FUZZ_TIME ?= 60
FUZZ_JOBS ?= 1
FUZZ_PROCESSES = $(if $(filter-out 1,$(FUZZ_JOBS)),-jobs=$(FUZZ_JOBS) -workers=$(FUZZ_JOBS))
CLANG := $(shell command -v clang++ 2>/dev/null)

all: build/quarn

build/quarn: FORCE
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build -j $(JOBS)

build-san/quarn: FORCE
	cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUARN_SANITIZE=ON >/dev/null
	cmake --build build-san -j $(JOBS)

build-clang/quarn: FORCE
	cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARN_SANITIZE=ON \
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

fuzz: build-clang/quarn
	@for t in pipeline skeleton; do \
	  work=$(CURDIR)/build-clang/fuzz/$$t; \
	  artifacts=$$work/artifacts/$$(date +%Y%m%d-%H%M%S); \
	  rm -f $$work/fuzz-*.log; \
	  mkdir -p $$work/corpus $$artifacts || exit 1; \
	  echo "fuzzing $$t for $(FUZZ_TIME) s in $(FUZZ_JOBS) process(es)"; \
	  (cd $$work && TMPDIR=$$work ../../tests/fuzz/$${t}_fuzz \
	    -max_total_time=$(FUZZ_TIME) $(FUZZ_PROCESSES) \
	    -timeout=30 -close_fd_mask=3 -print_final_stats=1 \
	    -dict=$(CURDIR)/tests/fuzz/$$t.dict -artifact_prefix=$$artifacts/ \
	    $$work/corpus $(CURDIR)/tests/fuzz/corpus/$$t >$$work/log 2>&1); \
	  grep -h -E "^(stat::number_of_executed_units|stat::peak_rss_mb|#[0-9]+.*DONE)" \
	    $$work/log $$work/fuzz-*.log 2>/dev/null; \
	  if [ -n "$$(ls $$artifacts)" ]; then \
	    echo "$$t: inputs that failed:"; ls -d $$artifacts/*; \
	    tail -n 40 $$work/log; exit 1; \
	  fi; \
	done

install: build/quarn
	cmake --install build

clean:
	rm -rf build build-san build-clang

.PHONY: all check regen fuzz install clean FORCE
