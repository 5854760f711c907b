# The three commands a player or maintainer needs. Each installs what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build play test bench clean config-server fuzz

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
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target test_fuzz
	@KERBSIDE_FUZZ_ITERATIONS=$(FUZZ_ITERATIONS) $(FUZZ_BUILD)/test_fuzz

clean:
	@rm -rf $(BUILD)
