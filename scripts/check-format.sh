#!/usr/bin/env bash
# Fails when a C++ file of the tree does not match .clang-format, naming the
# file and the line. Run by `make test` (ctest's `format` test).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang-format >/dev/null; then
    echo "clang-format is missing: run scripts/setup.sh" >&2
    exit 1
fi

# The files the repository holds; outside a checkout (a source archive), the
# same files found by name, build folders left out.
files=()
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    while IFS= read -r -d '' file; do
        [ -e "$file" ] && files+=("$file")
    done < <(git ls-files -z -- '*.cpp' '*.h')
else
    while IFS= read -r -d '' file; do
        files+=("$file")
    done < <(find . \( -path './build' -o -path './build-*' \) -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0)
fi
if [ ${#files[@]} -eq 0 ]; then
    echo "no C++ file found to check" >&2
    exit 1
fi

clang-format --dry-run -Werror "${files[@]}"
echo "${#files[@]} files match .clang-format"
