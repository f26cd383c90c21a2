#!/usr/bin/env bash
# Checks that every read a kernel makes goes through the load checks (src/checked_reads.hpp), so
# that the load-checking build sees it: in each kernel's file and in the generic code, every load
# intrinsic (x86 _mm*_load*, gathers and expanding loads; NEON vld*; VSX and z/Architecture vec_xl*,
# vec_ld*, vec_load*, the VSX builtins __builtin_vsx_lxv*, and an asm statement whose instruction
# is a load: POWER's lxv*, lvx*, z/Architecture's vl*, AArch64's ld*, x86's vmov*) takes its
# address from Whole<...>(...), or, for a masked or length-limited load, from Partial(...); and no
# element is read by subscript or dereference of the sequence's pointer (arr, data, at), which
# Read does instead. Fails on any other, and when the files hold no
# load intrinsic at all, since then it could not have seen one.
# Usage: kernel_loads_checked.sh SOURCE_DIR
set -euo pipefail
cd "$1/src"
# The kernels' files, the generic code and the headers they share; checked_reads.hpp, whose reads
# are the checked ones, and the headers of neither are left out.
exec /usr/bin/python3 - kernels_*.cpp generic/*.hpp vector_extension_types.hpp <<'PY'
import re
import sys

load = re.compile(r"\b(_mm\w*?_(?:mask_|maskz_)?(?:load\w*|lddqu\w*|stream_load\w*|"
                  r"i32gather\w*|i64gather\w*|expandloadu\w*)|vld\d\w*|vec_xl\w*|vec_ld\w*|"
                  r"vec_lvsl|vec_load\w*|vec_vsx_ld|__builtin_vsx_lxv\w*|__builtin_vsx_ld\w*|"
                  r"(?:__)?asm(?:__)?(?=\s*(?:(?:__)?volatile(?:__)?\s*)?\(\s*\"\s*"
                  r"(?:lxv|lvx|vl|ld|vmov)))\s*(?:(?:__)?volatile(?:__)?\s*)?\(")
# Masked or length-limited loads: intrinsics named so, and z/Architecture's vll and vlrl.
masked = re.compile(r"mask|_len|bndry|^(?:__)?asm(?:__)?.*\"\s*(?:vll|vlrl)\b", re.S)
raw = re.compile(r"\b(?:arr|data|at)\s*\[|\*\s*\(?\s*(?:arr|data|at)\b(?!\s*[,)>])")


def argument(text, start):
    """The text between the parenthesis at `start` and the one that closes it."""
    depth = 0
    for k in range(start, len(text)):
        depth += {"(": 1, ")": -1}.get(text[k], 0)
        if depth == 0:
            return text[start + 1:k]
    return text[start + 1:]


problems = []
loads = 0
for name in sys.argv[1:]:
    text = open(name, encoding="utf-8").read()
    # Comments say what the code does, in words that may look like code.
    code = re.sub(r"//[^\n]*", lambda m: " " * len(m.group(0)), text)
    for found in load.finditer(code):
        loads += 1
        line = code.count("\n", 0, found.start()) + 1
        arg = argument(code, found.end() - 1)
        what = found.group(1)
        if what.strip("_").startswith("asm"):
            what += arg[:12]  # the instruction
        helper = "Partial(" if masked.search(what) else "Whole<"
        if helper not in arg:
            problems.append(f"{name}:{line}: {found.group(1)} reads from an address not given by "
                            f"{helper.rstrip('(<')}: {' '.join(arg.split())}")
    for found in raw.finditer(code):
        line = code.count("\n", 0, found.start()) + 1
        problems.append(f"{name}:{line}: a read of the sequence outside Read: {found.group(0)}")
for problem in problems:
    print(problem)
if loads == 0:
    sys.exit("FAIL: no load intrinsic in the kernels' files, so none could be checked")
if problems:
    sys.exit(f"FAIL: {len(problems)} reads bypass the load checks")
print(f"{loads} loads (intrinsics and asm) in the kernels' files, each reading what Whole or "
      "Partial checked")
PY
