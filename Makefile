# Two entry points for a fresh Debian machine: `make run` and `make test`.
.PHONY: run test bench setup

setup:
	@bash scripts/setup.sh

run: setup
	@bash scripts/run.sh

test: setup
	@bash scripts/test.sh

bench: setup
	@bash scripts/bench.sh
