# The three commands a player or maintainer needs. Each installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build play test bench clean config-server fuzz test-asan test-tsan check-format \
	check-layering web serve-web test-web bench-web

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	@$(BUILD)/kerbside $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: build
	@for b in $(BUILD)/bench/bench_*; do echo "== $$b"; $$b; done

# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer, in its own build folder.
# Leaks inside the GL driver and SDL are suppressed (scripts/lsan.supp says which and why).
ASAN_BUILD ?= build-asan
# The vptr check is off: g++ 12 miscompiles calls through a member function pointer under it (together
# with ASan at -O1 the call gets a stack slot for `this` and crashes); the other UB checks stay on.
SANITIZE = -fsanitize=address,undefined -fno-sanitize=vptr -fno-sanitize-recover=all -fno-omit-frame-pointer
# The leak checker's own tracer has been seen to die at exit (signal 11 in its stop-the-world thread,
# "LeakSanitizer has encountered a fatal error") after a test had passed, under a fully loaded machine.
# So what fails runs once more, one test at a time; a real fault fails again.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKB_BENCHMARKS=OFF \
		-DCMAKE_CXX_FLAGS="-O1 $(SANITIZE)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)" >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 && \
		{ ctest --output-on-failure -j $(JOBS) --timeout 900 || \
		{ echo "== the failed tests once more, one at a time"; ctest --rerun-failed --output-on-failure --timeout 900; }; }

check-format: deps
	@bash scripts/check-format

check-layering:
	@bash scripts/check-layering

# The window tests under ThreadSanitizer, in their own build folder: the GL driver's render threads
# against the window's frame fences. Any report fails it; nothing is suppressed.
TSAN_BUILD ?= build-tsan
TSAN = -fsanitize=thread -fno-omit-frame-pointer
# Checks our own threads. The GL driver's render threads stay off here, as in the game (the test that
# turns them on is left out): the driver ends a pass on a counter read without a lock, which the
# checker cannot follow; LP_NUM_THREADS=2 build/window-soak --pause-us 1000 shows that race.
test-tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKB_BENCHMARKS=OFF \
		-DCMAKE_CXX_FLAGS="-O1 $(TSAN)" -DCMAKE_EXE_LINKER_FLAGS="$(TSAN)" >/dev/null
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_platform_render test_screens
	@cd $(TSAN_BUILD) && export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy TSAN_OPTIONS=halt_on_error=1 \
		LP_NUM_THREADS=0 && \
		./test_platform_render --gtest_filter=-OffscreenWindowThreads.* && ./test_screens

# The publisher's configuration server on 127.0.0.1:8765, serving the sample rows and pictures.
CONFIG_SAMPLE := tools/config-server/sample
config-server: build
	@$(BUILD)/kerbside-config-server --rows $(CONFIG_SAMPLE)/rows.json --images $(CONFIG_SAMPLE)/images \
		--spreadsheet kerbside-demo --sheet Apps --password-file $(CONFIG_SAMPLE)/password $(ARGS)

# The remote configuration's answer handling under ASan and UBSan, ten million mutated bodies.
FUZZ_BUILD ?= build-fuzz
FUZZ_ITERATIONS ?= 10000000
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKB_WERROR=OFF \
		-DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
		-DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target test_rewards
	@KERBSIDE_FUZZ_ITERATIONS=$(FUZZ_ITERATIONS) $(FUZZ_BUILD)/test_rewards --gtest_filter="RemoteRowsFuzz.*"

# The browser build in build-web/: the page, the game's JS and wasm and its packed assets. Its
# libraries are built for wasm from Debian's sources once (scripts/build-web-deps, kept in
# build-web/deps). NODE_PATH: Debian's emscripten finds its JS optimiser's modules there.
WEB_BUILD ?= build-web
WEB_ENV = NODE_PATH=/usr/share/nodejs
web:
	@bash scripts/install-deps web
	@JOBS=$(JOBS) bash scripts/build-web-deps $(WEB_BUILD)/deps
	@$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target kerbside web_page

serve-web: web
	@node tools/web-server/serve.mjs --dir $(WEB_BUILD) $(ARGS)

# The browser build's checks: the test programs under node, the seeded autopilot against the desktop
# build's, and the page in headless Chromium.
test-web: web build
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target web_tests kerbside_node
	@bash scripts/test-web $(WEB_BUILD) $(BUILD)

# The browser build's figures (nothing passes or fails): the autopilot under node against the desktop
# build, a level's frames in headless Chromium on two cores and on all.
bench-web: web build
	@$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS) --target kerbside_node
	@bash scripts/bench-web $(WEB_BUILD) $(BUILD)

clean:
	@rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD)
