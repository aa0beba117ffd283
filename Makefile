# The two commands of the README: `make play` and `make test`. Both install what is missing.
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps build play test verify-levels asan-test bench fuzz fuzz-long web test-web clean

deps:
	@scripts/install-deps

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

play: build
	./build/release/src/rollhop $(ARGS)

test: build
	ctest --preset release -j $(JOBS)

# The game as a web page in build/web/ (serve it with build/release/tools/collector/rollhop-collector
# --web build/web). Its libraries are built once from Debian's sources (scripts/build-web-deps);
# the desktop build draws its icons.
web: build
	@scripts/install-deps --web
	@scripts/build-web-deps
	@cmake --preset emscripten >/dev/null
	@cmake --build --preset emscripten -j $(JOBS)

# The browser build in Debian's Chromium, driven over the DevTools protocol, with a collector on
# loopback serving it.
test-web: web
	@tests/browser/run

# Every catalogue level solved afresh in each layout and played by the human model: minutes,
# so `make test` runs only the quick check against the recorded plans.
verify-levels: build
	./build/release/src/rollhop verify-levels --data-dir data --jobs $(JOBS)

asan-test: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	@for b in build/release/bench/bench_*; do echo "== $$b"; $$b; done

# libFuzzer targets need clang; each runs for FUZZ_SECONDS. Inputs may grow to FUZZ_MAX_LEN
# bytes (levels to FUZZ_LEVEL_MAX_LEN), far past the seeds, so that deep nesting and long
# lists are tried; each format's dictionary (fuzz/dict) gives its keys.
FUZZ_SECONDS ?= 20
FUZZ_MAX_LEN ?= 262144
FUZZ_LEVEL_MAX_LEN ?= 1048576
fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS)
	@# New inputs go to the first corpus folder, kept in the build tree; the seeds stay as they are.
	@for f in build/fuzz/fuzz/fuzz_*; do n=$$(basename $$f); echo "== $$n"; mkdir -p build/fuzz/corpus/$$n; \
	  len=$(FUZZ_MAX_LEN); [ $$n = fuzz_level ] && len=$(FUZZ_LEVEL_MAX_LEN); \
	  dict=; [ -f fuzz/dict/$$n.dict ] && dict=-dict=fuzz/dict/$$n.dict; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 -max_len=$$len $$dict \
	    -artifact_prefix=build/fuzz/$$n- build/fuzz/corpus/$$n fuzz/corpus/$$n || exit 1; done

# The long pass: ten minutes a target.
fuzz-long:
	@$(MAKE) fuzz FUZZ_SECONDS=600

clean:
	rm -rf build
