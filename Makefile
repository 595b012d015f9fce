# Set-up, build and test. `make test` and `make play` install what is missing
# (Debian packages listed in tools/debian-packages.txt) before building.
BUILD ?= build
PYRAMID_SANITIZE ?= OFF
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
PACKAGES := $(shell grep -v '^\#' tools/debian-packages.txt | grep -v '^$$')

.PHONY: all deps configure build test bench play clean art-review

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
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

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPYRAMID_SANITIZE=$(PYRAMID_SANITIZE)

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DPYRAMID_SANITIZE=$(PYRAMID_SANITIZE)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DPYRAMID_SANITIZE=OFF -DPYRAMID_BUILD_TESTS=OFF
	cmake --build $(BUILD)-bench -j $(JOBS) --target benchmarks
	@for b in $(BUILD)-bench/bin/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# Builds, bakes and starts the game; options go in ARGS, e.g.
# make play ARGS="--device phone-2x1-portrait --lang pt".
play: build
	$(BUILD)/bin/pyramid $(ARGS)

# Contact sheets of the baked art (one per card design and tier, one per sheet).
art-review: build
	cmake --build $(BUILD) --target art-review
	@echo "Contact sheets in $(BUILD)/art-review/"

clean:
	rm -rf $(BUILD) $(BUILD)-bench
