#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Marks every source file with Vorla's licence in its first line (the second, after a shebang):
# "// SPDX-License-Identifier: MIT" in C++ files, "# SPDX-License-Identifier: MIT" in CMake and shell
# files. Files already marked are left as they are, so running it again changes nothing.
#
# Usage: scripts/spdx.sh [--check]
#   --check   change nothing; list the files without the line and exit 1 if there are any
set -euo pipefail
cd "$(dirname "$0")/.."

readonly ID="SPDX-License-Identifier: MIT"
check=false
case "${1:-}" in
    "") ;;
    --check) check=true ;;
    -h | --help) sed -n '2,/^set -euo/{/^set -euo/d;/^# SPDX-License-Identifier/d;s/^# \{0,1\}//;p}' "$0" && exit 0 ;;
    *) echo "spdx: unknown argument: $1 (see --help)" >&2 && exit 2 ;;
esac

# The project's own files: everything but build trees, the repository and fetched dependencies.
sources() {
    find . \( -name .git -o -type d \( -path './build*' -o -name _deps -o -name node_modules -o -name .cache \) \) \
        -prune -o -type f -print |
        sed 's|^\./||' | LC_ALL=C sort
}

# The comment marker a file's line takes, or nothing for files that carry none.
marker() {
    case "$1" in
        *.cpp | *.cc | *.h | *.hpp | *.inl) echo "//" ;;
        *CMakeLists.txt | *.cmake | *.sh) echo "#" ;;
        *) head -n1 "$1" | grep -Eq '^#!.*\b(ba)?sh\b' && echo "#" || true ;;
    esac
}

missing=0
while IFS= read -r f; do
    mark=$(marker "$f")
    [ -n "$mark" ] || continue
    line="$mark $ID"
    keep=0
    head -n1 "$f" | grep -q '^#!' && keep=1
    [ "$(sed -n "$((keep + 1))p" "$f")" = "$line" ] && continue
    missing=$((missing + 1))
    if $check; then
        echo "$f"
        continue
    fi
    tmp=$(mktemp "$f.XXXXXX")
    { head -n "$keep" "$f"; echo "$line"; tail -n +"$((keep + 1))" "$f"; } >"$tmp"
    chmod --reference="$f" "$tmp"
    mv "$tmp" "$f"
done < <(sources)

if $check && [ "$missing" -gt 0 ]; then
    echo "spdx: $missing files lack the line \"$ID\": run scripts/spdx.sh" >&2
    exit 1
fi
$check || echo "spdx: marked $missing files"
