#!/usr/bin/env bash
# Each manual page renders with man -l without a warning from groff or man.
#   check_man.sh PAGE.1[.gz]...
set -uo pipefail
failed=0
for page in "$@"; do
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
  text="$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)"
  if [ -n "$warnings" ]; then
    echo "$page :"; printf '%s\n' "$warnings"; failed=1
  fi
  # The page is in French, and its accents come through.
  if ! grep -q '^NOM' <<<"$text" || ! grep -q 'é' <<<"$text"; then
    echo "$page : pas de section NOM, ou accents perdus"; failed=1
  fi
done
exit $failed
