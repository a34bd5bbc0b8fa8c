# Quick start:  make run   (installs what is missing, builds, opens the address book)
#               make test  (the same set-up, then every test)
BUILD ?= build
BOOK ?= mybook
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all setup configure build test sanitize run convert bench fuzz clean install uninstall package icons

all: build

setup:
	@bash scripts/setup.sh

# The benchmarks are built with everything else, so that they cannot rot;
# only `make bench` runs them.
configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_BENCHMARKS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure
	@$(MAKE) --no-print-directory sanitize

# Every test again, built with AddressSanitizer, UndefinedBehaviorSanitizer and
# the standard library's own checks.
sanitize: setup
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON >/dev/null
	@cmake --build $(BUILD)-sanitize -j$(JOBS)
	@cd $(BUILD)-sanitize && ctest --output-on-failure

# The address book works on the contact file of the folder it starts in.
run: build
	@bash scripts/prepare-book.sh "$(BOOK)"
	@cd "$(BOOK)" && exec "$(abspath $(BUILD))/app/addressbook"

# The converter, in the same folder.
convert: build
	@mkdir -p "$(BOOK)"
	@cd "$(BOOK)" && exec "$(abspath $(BUILD))/convert/datconvert"

# The programs, their desktop entry, icon, metainfo and manual pages, in
# PREFIX, below DESTDIR when that is set; `make uninstall` removes them again.
install: build
	@DESTDIR="$(DESTDIR)" cmake -DBUILD=$(BUILD) -DPREFIX="$(PREFIX)" -DRECORD=$(BUILD)/installed.txt \
	    -P packaging/Install.cmake

uninstall:
	@cmake -DRECORD=$(BUILD)/installed.txt -P packaging/Uninstall.cmake

# The Debian package, in $(BUILD)/: sudo apt-get install ./$(BUILD)/zvm97_*.deb
package: build
	@cmake --build $(BUILD) --target package

# The icon's PNG sizes, rendered again from its drawing (then commit them).
icons:
	@bash scripts/setup.sh icons
	@bash scripts/render-icons.sh

# The benchmarks run on Qt's offscreen platform with settings of their own,
# never the user's.
BENCH_ENV = QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$(abspath $(BUILD)-bench)/runtime \
            ZVM97_REGISTRY=$(abspath $(BUILD)-bench)/registry.reg
bench: setup
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCHMARKS=ON >/dev/null
	@cmake --build $(BUILD)-bench -j$(JOBS) --target book_bench search_bench window_bench startup_bench startup_probe convert_bench exchange_bench print_bench settings_bench sync_bench
	@mkdir -p $(BUILD)-bench/runtime && chmod 700 $(BUILD)-bench/runtime
	@$(BENCH_ENV) $(BUILD)-bench/bench/startup_bench
	@$(BENCH_ENV) $(BUILD)-bench/bench/book_bench
	@$(BENCH_ENV) $(BUILD)-bench/bench/search_bench
	@$(BENCH_ENV) $(BUILD)-bench/bench/window_bench
	@$(BENCH_ENV) $(BUILD)-bench/bench/convert_bench
	@$(BENCH_ENV) $(BUILD)-bench/bench/exchange_bench
	@$(BENCH_ENV) $(BUILD)-bench/bench/print_bench
	@$(BENCH_ENV) $(BUILD)-bench/bench/settings_bench
	@$(BENCH_ENV) $(BUILD)-bench/bench/sync_bench

# Each fuzz harness for FUZZ_SECONDS (a minute unless told), with clang's libFuzzer.
FUZZ_SECONDS ?= 60
fuzz:
	@bash scripts/setup.sh fuzz
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DFUZZING=ON >/dev/null
	@cmake --build $(BUILD)-fuzz -j$(JOBS) --target fuzz_harnesses
	@bash scripts/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-sanitize $(BUILD)-fuzz
