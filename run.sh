#!/usr/bin/env bash
# Sets up (packages, configure, build) and starts the workbench with the given file, or with
# the bundled sample cloud.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$root/scripts/setup.sh"
program="$build/bin/Talvor3D_Wendra"
if [[ ! -x "$program" ]]; then
    echo "The workbench is not built yet: the libraries are built in $build."
    exit 0
fi
exec "$program" "${1:-$root/app/data/sample.xyz}"
