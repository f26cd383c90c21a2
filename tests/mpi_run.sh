#!/usr/bin/env bash
# Runs PROGRAM on RANKS ranks with mpiexec on this machine alone: with Open MPI, more ranks than
# cores if need be, over shared memory only (no network is needed or looked for; copies through
# the shared segment, without the cross-process reads that containers often forbid), and, when
# run as root, with the permission Open MPI asks root for.
#   mpi_run.sh MPIEXEC RANKS PROGRAM [ARG...]
set -euo pipefail
mpiexec=$1 ranks=$2
shift 2
flags=(-n "$ranks")
version=$("$mpiexec" --version 2>/dev/null || true)
if [[ $version == *"Open MPI"* || $version == *OpenRTE* ]]; then
  flags+=(--oversubscribe --mca btl self,vader --mca btl_vader_single_copy_mechanism none)
  if [ "$(id -u)" -eq 0 ]; then flags+=(--allow-run-as-root); fi
fi
exec "$mpiexec" "${flags[@]}" "$@"
