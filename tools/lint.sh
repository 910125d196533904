#!/usr/bin/env bash
# The checks that need no build: formatting, shell scripts, and the direction of
# the project's includes. Exit status 1 on the first kind that fails.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

mapfile -t sources < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h' | grep -v '^platform/font8x8\.cpp$')
echo "lint: clang-format on ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"

mapfile -t scripts < <(git ls-files --cached --others --exclude-standard '*.sh' .ci/run)
echo "lint: shellcheck on ${#scripts[@]} scripts"
shellcheck -x "${scripts[@]}"

echo "lint: include layering"
python3 tools/check_layers.py
echo "lint: clean"
