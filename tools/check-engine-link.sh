#!/usr/bin/env bash
# Fails when the engine library of a build tree needs Qt Widgets, or leaves open a
# symbol that none of the libraries it links defines (a call into a window's code).
# The sanitizers' own symbols are left open on purpose in their builds: the
# executables carry those runtimes. Usage: check-engine-link.sh BUILD_DIR
set -euo pipefail
lib=$(find "${1:?build dir}" -name 'libtalumox_engine.so' -print -quit)
[ -n "$lib" ] || { echo "engine link: no libtalumox_engine.so under $1" >&2; exit 1; }
if ldd "$lib" | grep -qi 'widgets'; then
  echo "engine link: $lib needs a widget library:" >&2
  ldd "$lib" | grep -i widgets >&2
  exit 1
fi
defined=$(mktemp)
trap 'rm -f "$defined"' EXIT
ldd "$lib" | awk '{for (i = 1; i <= NF; i++) if ($i ~ /^\//) print $i}' | while read -r dep; do
  nm -D --defined-only "$dep" 2>/dev/null | awk '{print $NF}'
done | sed 's/@.*//' | sort -u > "$defined"
open=$(nm -D --undefined-only "$lib" | awk '{print $NF}' | sed 's/@.*//' | sort -u |
  grep -vE '^(__asan|__ubsan|__sanitizer|__sancov|__tsan|__lsan|__msan|__cxa_|_ITM_|__gmon_start__|_Jv_)' |
  comm -23 - "$defined" || true)
if [ -n "$open" ]; then
  echo "engine link: $lib leaves these symbols undefined:" >&2
  echo "$open" | c++filt >&2
  exit 1
fi
echo "engine link: $lib needs no widget library and defines what it uses"
