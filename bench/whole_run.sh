#!/usr/bin/env bash
# Whole runs of the engine on generated meshes, timed end to end:
#   plate N  - an N x N plate of four-node plane-stress quadrilaterals (bottom edge fixed, a
#              load spread over the top edge), two equations per node;
#   cube N   - an N x N x N cube of eight-node bricks (bottom face fixed, top face loaded),
#              three equations per node.
# Each case runs qzana from a fresh folder; when the Debian package calculix-ccx is installed,
# ccx solves the same mesh in the same run and the script prints the ratio of the wall times
# and the relative difference of the probe displacement (the top corner node).
# The engine's eight-node brick carries incompatible modes, ccx's plain C3D8 does not, so on a
# cube the two answers differ by the element, not by the solution: ccx's time is that of its
# C3D8 run (its cheapest standard brick), and a second ccx run with its incompatible-mode brick
# C3D8I (the engine's element on these regular meshes) gives the probe the engine is held to;
# both are printed. --no-ccx-i leaves the second run out. ccx has no incompatible-mode
# plane-stress quadrilateral: the plate is held to CPS4, which converges to the same answer.
#
# Usage: bench/whole_run.sh [--memory MB] [--threads N] [--no-ccx] [--no-ccx-i] CASE SIZE [CASE SIZE ...]
#   e.g. bench/whole_run.sh plate 300 cube 20
#        bench/whole_run.sh --memory 2048 cube 40     (a 2 GB work array: out of core)
# The engine is build/bin/qzana (QZANA to choose another); --threads sets QZANA_THREADS and
# OMP_NUM_THREADS for both programs; QZANA_SOLVER (profile or sparse) passes through to the
# engine, and each line names the solver the engine's listing reports. Needs python3.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
qzana=${QZANA:-$top/build/bin/qzana}
memory=4000
threads=""
noccx=""
noccxi=""
while [ $# -gt 0 ]; do
  case $1 in
    --memory) memory=$2; shift 2 ;;
    --threads) threads=$2; shift 2 ;;
    --no-ccx) noccx=1; shift ;;
    --no-ccx-i) noccxi=1; shift ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || { sed -n "2,/^set -euo/p" "$0" | grep "^#"; exit 2; }
[ -x "$qzana" ] || { echo "no engine at $qzana (build first)"; exit 2; }
if [ -n "$threads" ]; then export QZANA_THREADS=$threads OMP_NUM_THREADS=$threads; fi
ccx=$(command -v ccx || true)
[ -z "$noccx" ] || ccx=""
work=$(mktemp -d /tmp/qz_whole_run_XXXXXX)
[ -n "${KEEP:-}" ] && echo "run folders kept in $work" || trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

# One line against a ccx run: its element, seconds and probe (the case in kind, size, tq, uq).
compare() {
  python3 - "$kind" "$size" "$tq" "$2" "$uq" "$3" "$1" <<'PY'
import sys
kind, size, tq, tc, uq, uc, label = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), sys.argv[5], sys.argv[6], sys.argv[7]
try:
    diff = abs(float(uq) - float(uc)) / max(abs(float(uc)), 1e-300)
except ValueError:
    diff = float("nan")
print("%-6s %4s  ccx %-5s %8.2f s   time qzana / ccx = %.2f   probe u ccx = %s  relative difference %.2e"
      % (kind, size, label, tc, tq / tc if tc > 0 else float("nan"), uc, diff))
PY
}

while [ $# -ge 2 ]; do
  kind=$1 size=$2
  shift 2
  dir=$work/$kind$size
  mkdir -p "$dir"
  python3 - "$kind" "$size" "$dir" "$memory" <<'PY'
import sys
kind, n, d, memory = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4])
E, nu, t = 2.0e5, 0.3, 1.0
lines, inp = [], []
if kind == "plate":
    m = n + 1
    node = lambda i, j: j * m + i + 1
    coords = [(node(i, j), float(i), float(j), 0.0) for j in range(m) for i in range(m)]
    elems = [(node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)) for j in range(n) for i in range(n)]
    fixed = [node(i, 0) for i in range(m)]
    top = [node(i, n) for i in range(m)]
    probe = node(n, n)
    dof = 2
else:
    m = n + 1
    node = lambda i, j, k: (k * m + j) * m + i + 1
    coords = [(node(i, j, k), float(i), float(j), float(k)) for k in range(m) for j in range(m) for i in range(m)]
    elems = [(node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
              node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1))
             for k in range(n) for j in range(n) for i in range(n)]
    fixed = [node(i, j, 0) for j in range(m) for i in range(m)]
    top = [node(i, j, n) for j in range(m) for i in range(m)]
    probe = node(n, n, n)
    dof = 3
load = 1000.0 / len(top)  # a total of 1000 across the top, pulling in x
# qzana: the analysis input file and the hand-off files.
q = ["*TITLE", "Whole-run benchmark", "*CONTROL,0,1,0,0,0,0,5,0,0,0", "*NODES"]
q += ["%d,0,%r,%r,%r" % c for c in coords]
q += ["*CONSTRAINTS", "#NODAL 0,0,%s" % ("1,1,1,1" if dof == 2 else "0,1,1,1")]
q += ["%d,0,%s" % (f, "11" if dof == 2 else "111") for f in fixed]
q += ["*MPROP,1,0", "%r,%r,0,0,0,0,0,0,0,0" % (E, nu), "*GPROP,1,1", "%r" % t, "*ELEMENTS"]
if dof == 2:
    q += ["#TWOD 1,4,1,1,0,0,0,0,0"]
else:
    q += ["#SOLID 1,8,1,1,0,0,0,0,0"]
q += ["%d,%s" % (e + 1, ",".join(map(str, el))) for e, el in enumerate(elems)]
q += ["*LOADS,1", "#FORCES 0,0,0,0,0,0"]
q += ["%d,0,%r,0,0,0,0,0,0,0" % (p, load) for p in top]
q += ["*END"]
open(d + "/qz_ana_z.QEL", "w").write("\n".join(q) + "\n")
nodes, nelem = len(coords), len(elems)
open(d + "/SYS0001.000", "w").write("%d,%d,%d,%d,%d\nqz_ana_z.QEL\nqz_ana_z\n%s/model\n" %
                                    (nodes + 10, nelem + 10, dof * nodes + 60, 64000, memory, d))
open(d + "/ANINP", "w").write("qz_ana_z.QEL\nqz_ana_z\n%s/model\n0\n" % d)
open(d + "/dspace.dat", "w").write("1000000,2000000\n")
open(d + "/probe", "w").write("%d %d %d\n" % (probe, nodes, dof))
# ccx: the same mesh, material and loads.
c = ["*NODE"] + ["%d,%r,%r,%r" % cc for cc in coords]
c += ["*ELEMENT,TYPE=%s,ELSET=EALL" % ("CPS4" if dof == 2 else "C3D8")]
c += ["%d,%s" % (e + 1, ",".join(map(str, el))) for e, el in enumerate(elems)]
c += ["*NSET,NSET=FIX"] + ["%d," % f for f in fixed]
c += ["*NSET,NSET=PROBE", "%d," % probe]
c += ["*BOUNDARY", "FIX,1,%d" % dof, "*MATERIAL,NAME=STEEL", "*ELASTIC", "%r,%r" % (E, nu)]
c += ["*SOLID SECTION,ELSET=EALL,MATERIAL=STEEL"] + (["%r" % t] if dof == 2 else [])
c += ["*STEP", "*STATIC", "*CLOAD"] + ["%d,1,%r" % (p, load) for p in top]
c += ["*NODE PRINT,NSET=PROBE", "U", "*END STEP"]
open(d + "/model.inp", "w").write("\n".join(c) + "\n")
if dof == 3:
    open(d + "/modeli.inp", "w").write("\n".join(c).replace("TYPE=C3D8,", "TYPE=C3D8I,") + "\n")
PY
  read -r probe nodes dof < "$dir/probe"
  t0=$(now)
  status=0
  "$qzana" --headless --folder "$dir" > "$dir/qzana.log" 2>&1 || status=$?
  t1=$(now)
  tq=$(awk "BEGIN { print $t1 - $t0 }")
  uq=$(python3 - "$dir/model.DIS" "$probe" <<'PY'
import struct, sys
try:
    b = open(sys.argv[1], "rb").read()
    n = struct.unpack_from("<i", b, 1)[0]
    at = 4 * n + 245 + 8 + 48 * (int(sys.argv[2]) - 1)
    print("%.10e" % struct.unpack_from("<d", b, at)[0])
except Exception:
    print("nan")
PY
)
  solver=$(awk '/^EQUATION SOLVER/ { print tolower($NF); exit }' "$dir/model.OUT" 2>/dev/null || true)
  printf '%-6s %4d  %8d nodes  qzana %8.2f s  (status %d, %s)  probe u = %s\n' "$kind" "$size" "$nodes" "$tq" "$status" "${solver:-?}" "$uq"
  if [ -n "$ccx" ]; then
    t0=$(now)
    (cd "$dir" && "$ccx" -i model > ccx.log 2>&1) || true
    t1=$(now)
    tc=$(awk "BEGIN { print $t1 - $t0 }")
    uc=$(awk 'f && NF >= 2 { print $2; exit } /displacements/ { f = 1 }' "$dir/model.dat" 2>/dev/null || echo nan)
    compare "$([ "$dof" = 3 ] && echo C3D8 || echo CPS4)" "$tc" "$uc"
    if [ "$dof" = 3 ] && [ -z "$noccxi" ]; then
      t0=$(now)
      (cd "$dir" && "$ccx" -i modeli > ccxi.log 2>&1) || true
      t1=$(now)
      tci=$(awk "BEGIN { print $t1 - $t0 }")
      uci=$(awk 'f && NF >= 2 { print $2; exit } /displacements/ { f = 1 }' "$dir/modeli.dat" 2>/dev/null || echo nan)
      compare C3D8I "$tci" "$uci"
    fi
  fi
done
