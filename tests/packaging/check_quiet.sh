#!/usr/bin/env bash
# Runs a checker and fails when it fails or says anything at all: hints and warnings count.
#   check_quiet.sh COMMAND ARGS...
set -uo pipefail
out="$("$@" 2>&1)"
status=$?
if [ $status -ne 0 ] || [ -n "$out" ]; then
  printf '%s\n' "$out"
  echo "« $* » : statut $status, ou des remarques ci-dessus" >&2
  exit 1
fi
