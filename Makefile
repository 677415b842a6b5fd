# make run    install what building and running the app needs, build the app, start it
# make demo   the same with the stand-in coaching service, start the app with simulated
#             devices and the stand-in service
# make test   install everything the tests need, build everything, run every test (fuzz
#             targets briefly, then plain, then optimised (Release), then with ASan and UBSan)
# make bench  install, build optimised, run the benchmarks
# make screenshots  install, build, render every registered state into build/screenshots

BUILD       ?= build
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=
# The official FIT decoder of the FIT tests, installed by the test targets only.
FITSDK_DIR  ?= $(abspath $(BUILD))/fitsdk
# Every configure here: warnings are errors, the FIT tests find the decoder.
CONFIGURE   = -G Ninja -DVELTRANO_WERROR=ON -DVELTRANO_FITSDK_DIR=$(FITSDK_DIR)
# The program and its module: all that make run builds.
APP_TARGETS = veltrano veltrano_module

.PHONY: all deps deps-demo deps-tests fitsdk configure-tests build build-app run demo screenshots test test-plain test-release test-sanitize test-fuzz bench catalogue clean

all: build

deps:
	@scripts/install-deps

deps-demo:
	@scripts/install-deps --demo

deps-tests:
	@scripts/install-deps --tests

fitsdk:
	@VELTRANO_FITSDK_DIR=$(FITSDK_DIR) scripts/install-deps --fitsdk

# A new folder is configured for the app alone (no tests, no benchmarks), so that
# make run needs neither; the test targets turn them on in the same folder.
$(BUILD)/debug/build.ninja: | deps
	cmake -S . -B $(BUILD)/debug $(CONFIGURE) -DCMAKE_BUILD_TYPE=Debug \
	  -DVELTRANO_BUILD_TESTS=OFF -DVELTRANO_BUILD_BENCH=OFF $(CMAKE_FLAGS)

configure-tests: deps-tests
	@grep -qsx 'VELTRANO_BUILD_TESTS:BOOL=ON' $(BUILD)/debug/CMakeCache.txt \
	  && grep -qsx 'VELTRANO_BUILD_BENCH:BOOL=ON' $(BUILD)/debug/CMakeCache.txt \
	  && [ -f $(BUILD)/debug/build.ninja ] \
	  || cmake -S . -B $(BUILD)/debug $(CONFIGURE) -DCMAKE_BUILD_TYPE=Debug \
	       -DVELTRANO_BUILD_TESTS=ON -DVELTRANO_BUILD_BENCH=ON $(CMAKE_FLAGS)

build-app: deps $(BUILD)/debug/build.ninja
	cmake --build $(BUILD)/debug -j $(JOBS) --target $(APP_TARGETS)

# Everything: the app, the tools, every test program and benchmark.
build: configure-tests
	cmake --build $(BUILD)/debug -j $(JOBS)

run: build-app
	$(BUILD)/debug/app/veltrano

# Files, preferences and keyring of the demo stay in $(BUILD)/demo. A folder
# configured before cpp-httplib was there is configured again to find it.
demo: deps-demo $(BUILD)/debug/build.ninja
	@ninja -C $(BUILD)/debug -t targets all | grep -q '^tools/standin-service:' \
	  || cmake -S . -B $(BUILD)/debug $(CMAKE_FLAGS)
	cmake --build $(BUILD)/debug -j $(JOBS) --target $(APP_TARGETS) standin-service
	scripts/demo $(BUILD)/debug $(BUILD)/demo

# Every registered state at 1x and 2x: build/screenshots/<state>@1x.png and @2x.png.
screenshots: configure-tests
	cmake --build $(BUILD)/debug -j $(JOBS) --target veltrano-screenshots
	$(BUILD)/debug/tools/veltrano-screenshots $(BUILD)/screenshots

test-plain: build fitsdk
	cd $(BUILD)/debug && ctest --output-on-failure -j $(JOBS) --timeout 600

$(BUILD)/sanitize/build.ninja: | deps-tests
	cmake -S . -B $(BUILD)/sanitize $(CONFIGURE) -DCMAKE_BUILD_TYPE=Debug -DVELTRANO_SANITIZE=ON -DVELTRANO_BUILD_BENCH=OFF $(CMAKE_FLAGS)

test-sanitize: fitsdk $(BUILD)/sanitize/build.ninja
	cmake --build $(BUILD)/sanitize -j $(JOBS)
	cd $(BUILD)/sanitize && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 900

# Every fuzz target (tests/fuzz, built with clang and libFuzzer) for a short fixed run.
# The radio parsers start from nothing; the file and document readers start
# from the seeds our own writers make at build time (build/fuzz/seeds/<target>),
# with a fresh working corpus each run.
FUZZ_RUNS ?= 50000
FUZZ_FILE_RUNS ?= 3000

$(BUILD)/fuzz/build.ninja: | deps-tests
	cmake -S tests/fuzz -B $(BUILD)/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo

test-fuzz: deps-tests $(BUILD)/fuzz/build.ninja
	cmake --build $(BUILD)/fuzz -j $(JOBS)
	@for f in $(BUILD)/fuzz/fuzz_*; do [ -x "$$f" ] || continue; \
	  seeds="$(BUILD)/fuzz/seeds/$${f##*/}"; corpus="$(BUILD)/fuzz/corpus/$${f##*/}"; \
	  if [ -d "$$seeds" ]; then rm -rf "$$corpus"; mkdir -p "$$corpus"; \
	    set -- -runs=$(FUZZ_FILE_RUNS) -max_len=8192 -dict=$(CURDIR)/tests/fuzz/json.dict "$$corpus" "$$seeds"; \
	  else set -- -runs=$(FUZZ_RUNS) -max_len=64; fi; \
	  echo "== $$f"; "$$f" -seed=1 -timeout=30 -artifact_prefix="$$f-" "$$@" >"$$f.log" 2>&1 \
	    || { cat "$$f.log"; exit 1; }; tail -n 1 "$$f.log"; done

# The tests once more, built as a packager builds (Release), in a folder of their own.
$(BUILD)/test-release/build.ninja: | deps-tests
	cmake -S . -B $(BUILD)/test-release $(CONFIGURE) -DCMAKE_BUILD_TYPE=Release -DVELTRANO_BUILD_BENCH=OFF $(CMAKE_FLAGS)

test-release: fitsdk $(BUILD)/test-release/build.ninja
	cmake --build $(BUILD)/test-release -j $(JOBS)
	cd $(BUILD)/test-release && ctest --output-on-failure -j $(JOBS) --timeout 600

test: test-fuzz test-plain test-release test-sanitize

$(BUILD)/release/build.ninja: | deps-tests
	cmake -S . -B $(BUILD)/release $(CONFIGURE) -DCMAKE_BUILD_TYPE=Release -DVELTRANO_BUILD_TESTS=OFF $(CMAKE_FLAGS)

bench: deps-tests $(BUILD)/release/build.ninja
	cmake --build $(BUILD)/release -j $(JOBS) --target benches
	@for b in $(BUILD)/release/bench/bench_*; do \
	  [ -f "$$b" ] && [ -x "$$b" ] || continue; \
	  echo "== $$b"; "$$b" || exit 1; done

# Regenerates the English source catalogue from the texts in the code.
catalogue:
	python3 scripts/update-catalogue

clean:
	rm -rf $(BUILD)
