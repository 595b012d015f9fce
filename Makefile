# Set-up, build and test. `make test` and `make play` install what is missing
# (Debian packages listed in tools/debian-packages.txt) before building.
PYRAMID_SANITIZE ?= OFF
# The sanitized builds keep folders of their own, so switching rebuilds none
# (PYRAMID_SANITIZE=thread: ThreadSanitizer).
BUILD ?= $(if $(filter ON,$(PYRAMID_SANITIZE)),build-san,$(if $(filter thread,$(PYRAMID_SANITIZE)),build-tsan,build))
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
PACKAGES := $(shell grep -v '^\#' tools/debian-packages.txt | grep -v '^$$')
FUZZ_PACKAGES := $(shell grep -v '^\#' tools/debian-packages-fuzz.txt | grep -v '^$$')
BENCH_PACKAGES := $(shell grep -v '^\#' tools/debian-packages-bench.txt | grep -v '^$$')
DEB_PACKAGES := $(shell grep -v '^\#' tools/debian-packages-deb.txt | grep -v '^$$')
FUZZ_BUILD ?= $(BUILD)-fuzz
WEB_PACKAGES := $(shell grep -v '^\#' tools/debian-packages-web.txt | grep -v '^$$')
WEB_BUILD ?= build-web
WEB_RES ?= $(BUILD)/res
PORT ?= 8080
# emcc runs on Node.js; one that is not Debian's finds Debian's acorn here.
WEB_ENV := NODE_PATH=/usr/share/nodejs
FUZZ_SECONDS ?= 60
FUZZ_RSS_MB ?= 2048

.PHONY: all deps deps-fuzz deps-bench configure build test bench fuzz crash-test play clean art-review install uninstall readme-picture deps-deb deb \
	deps-web deps-web-npm web web-res play-web web-for-tests

all: build

# Installs the missing ones of a list of Debian packages (as root), or says
# how to.
define install-missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = "0" ]; then \
	    echo "Installing Debian packages:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	  else \
	    echo "Missing Debian packages. Run:"; \
	    echo "  sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install-missing,$(PACKAGES))

deps-fuzz:
	$(call install-missing,$(FUZZ_PACKAGES))

deps-bench:
	$(call install-missing,$(BENCH_PACKAGES))

deps-deb:
	$(call install-missing,$(DEB_PACKAGES))

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPYRAMID_SANITIZE=$(PYRAMID_SANITIZE)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPYRAMID_SANITIZE=$(PYRAMID_SANITIZE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build web-for-tests
	cd $(BUILD) && PYRAMID_WEB_SITE=$(abspath $(WEB_BUILD))/site ctest --output-on-failure -j $(JOBS) --timeout 600

# The performance report: a Release build of the benchmarks and the game,
# then tools/bench-report.py runs them (the game under an Xvfb of its own)
# and prints one `name: value unit` line per figure on standard output (the
# build's messages go to standard error).
bench: deps deps-bench
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPYRAMID_SANITIZE=OFF -DPYRAMID_BUILD_TESTS=OFF >&2
	@cmake --build $(BUILD)-bench -j $(JOBS) --target benchmarks pyramid pyramid-solve pyramid_resources >&2
	@tools/bench-report.py $(BUILD)-bench

# Every reader of outside input under libFuzzer (clang, ASan, UBSan), each
# for FUZZ_SECONDS on a copy of its seed corpus in fuzz/corpus; fails on any
# crash, sanitizer report, hang or memory blow-up (inputs kept in
# $(FUZZ_BUILD)/fuzz-run).
fuzz: deps deps-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DPYRAMID_FUZZ=ON -DPYRAMID_SANITIZE=OFF -DPYRAMID_BUILD_TESTS=OFF -DPYRAMID_BUILD_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	fuzz/run.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_RSS_MB)

# The kill campaign: the real game under an Xvfb of its own, killed with
# SIGKILL CRASH_KILLS times at random moments and started again on the same
# data folder; prints the figures (failed starts, broken files, saves
# replaced by a new deal, moves lost). `make test` runs it with 50 kills.
CRASH_KILLS ?= 500
crash-test: build
	@cd $(BUILD) && PYRAMID_KILLS=$(CRASH_KILLS) ctest --output-on-failure --verbose -R '^KillCampaign\.' \
	  --timeout 7200 > crash-test.log 2>&1; status=$$?; \
	  grep -E 'kill campaign|Failure|tests passed|tests failed|SKIPPED' crash-test.log; \
	  echo "(the whole run in $(BUILD)/crash-test.log)"; exit $$status

# Builds, bakes and starts the game; options go in ARGS, e.g.
# make play ARGS="--device phone-2x1-portrait --lang pt".
play: build
	$(BUILD)/bin/pyramid $(ARGS)

# Contact sheets of the baked art (one per card design and tier, one per sheet).
art-review: build
	cmake --build $(BUILD) --target art-review
	@echo "Contact sheets in $(BUILD)/art-review/"

# The README's picture, drawn by the game itself on an Xvfb of its own.
readme-picture: build
	tools/readme-picture.sh $(BUILD) docs/pyramid.png

# Installs the program and pyramid-solve, their libraries, manual pages,
# resources, menu entry and icon under
# $(DESTDIR)$(PREFIX) (PREFIX=/usr/local by default); the list of what was put
# in place is kept for `make uninstall`.
PREFIX ?= /usr/local
install: build
	python3 tools/install-folders.py snapshot "$(DESTDIR)$(PREFIX)" $(BUILD)/folders-before-install.txt
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"
	awk -v destdir="$(DESTDIR)" '{ print destdir $$0 }' $(BUILD)/install_manifest.txt > $(BUILD)/installed-files.txt
	python3 tools/install-folders.py created $(BUILD)/installed-files.txt $(BUILD)/folders-before-install.txt $(BUILD)/installed-folders.txt
	@rm -f $(BUILD)/folders-before-install.txt

# Removes what the last `make install` of this build put in place, and the
# folders it created once they are empty.
uninstall:
	@if [ ! -f $(BUILD)/installed-files.txt ]; then \
	  echo "Nothing to uninstall: no $(BUILD)/installed-files.txt (make install writes it)"; exit 1; \
	fi
	@while IFS= read -r file; do rm -f -- "$$file"; done < $(BUILD)/installed-files.txt
	@grep -o '^.*/share/pyramid/' $(BUILD)/installed-files.txt | sort -u | while IFS= read -r dir; do \
	  if [ -d "$$dir" ]; then find "$$dir" -depth -type d -empty -delete; fi; \
	done
	@if [ -f $(BUILD)/installed-folders.txt ]; then \
	  LC_ALL=C sort -r $(BUILD)/installed-folders.txt | while IFS= read -r dir; do rmdir -- "$$dir" 2>/dev/null || true; done; \
	fi
	@rm -f $(BUILD)/installed-files.txt $(BUILD)/installed-folders.txt
	@echo "Removed the files make install had put in place"

# The Debian package $(BUILD)/pyramid_VERSION_ARCH.deb (tools/make-deb.sh),
# checked by lintian: any error fails the target.
deb: build deps-deb
	@deb=$$(tools/make-deb.sh $(BUILD)) && echo "Built $$deb" && \
	  lintian --fail-on error "$$deb"

# The browser build: Debian's Emscripten, pugixml from Debian's source, the
# browser tests' driver (puppeteer-core, pinned by tests/web/package-lock.json,
# driving Debian's Chromium: it downloads no browser).
deps-web:
	$(call install-missing,$(WEB_PACKAGES))
	@command -v npm >/dev/null 2>&1 || $(MAKE) --no-print-directory deps-web-npm
	tools/web/fetch-sources.sh $(WEB_BUILD)/deps
	@if [ ! -f tests/web/node_modules/puppeteer-core/package.json ]; then \
	  cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund; \
	fi

deps-web-npm:
	$(call install-missing,npm)

# The native build's bake: the site serves the same resources.
web-res: configure
	cmake --build $(BUILD) -j $(JOBS) --target pyramid_resources

# The site, in $(WEB_BUILD)/site: put that folder on any static web host.
web: deps-web web-res
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DPYRAMID_BUILD_TESTS=OFF \
	  -DPYRAMID_BUILD_BENCH=OFF -DPYRAMID_WEB_RES=$(abspath $(WEB_RES)) -DPYRAMID_WEB_DEPS=$(abspath $(WEB_BUILD))/deps
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "The site is in $(WEB_BUILD)/site"

# Builds the site and serves it on this machine only.
play-web: web
	python3 tools/web/serve.py $(WEB_BUILD)/site $(PORT)

# make test builds the site for the browser tests where the browser build's
# tools are installed (make deps-web); elsewhere those tests say they skip.
web-for-tests:
	@if command -v emcc >/dev/null 2>&1 && command -v chromium >/dev/null 2>&1 && command -v npm >/dev/null 2>&1; then \
	  $(MAKE) --no-print-directory web; \
	else \
	  echo "No Emscripten, Chromium or npm (make deps-web installs them): the browser tests will skip"; \
	fi

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(FUZZ_BUILD) $(WEB_BUILD)
