# Two entry points for a fresh Debian machine: `make run` and `make test`.
.PHONY: run test bench setup addin

setup:
	@bash scripts/setup.sh

run: setup
	@bash scripts/run.sh

test: setup
	@bash scripts/test.sh

bench: setup
	@bash scripts/bench.sh

# The Excel task pane over HTTPS with a development certificate, and its manifest (see README).
addin:
	@bash scripts/addin.sh
