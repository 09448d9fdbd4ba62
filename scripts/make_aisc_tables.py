#!/usr/bin/env python3
"""Writes the ten AISC section tables of the program folder (data/*.ais) from the published
shape dimensions (CSV extracts of the AISC shapes database, inches).

Usage: scripts/make_aisc_tables.py [source folder] [data folder]
(defaults: ../shared/data/aisc beside the repository, and the repository's data/).

Every line is one section, tokens separated by blanks:
  1 designation   2 weight (lb/ft)   3 area (in2)
  4 flange thickness (angle: second leg; tube: horizontal walls; pipe: wall)
  5 web thickness (angle: first leg; tube: vertical walls; pipe: wall)
  6 nominal depth of I shapes and channels; the nominal thickness of angles, tubes and pipes
  7 overall width (pipe: outer diameter)   8 overall depth (pipe: outer diameter)
Tubes and pipes use the design wall (0.93 of the nominal wall). A family with more than 200
shapes keeps 200: in each group of one nominal size a share by its size, spread evenly over
its weights, always with the commonly used shapes of KEEP.
"""
import csv
import os
import re
import sys

LIMIT = 200
KEEP = {"W14X90", "W8X10", "W12X26", "W10X33", "W24X55", "W36X150", "W44X335", "W4X13",
        "HSS6X6X1/4", "HSS8X4X1/4", "HSS24X12X1/2", "HSS2X2X1/8", "HSS12X12X1/2"}


def read(path):
    with open(path, newline="") as f:
        return list(csv.DictReader(f))


def num(text):
    return float(text)


def fmt(v):
    return ("%.4f" % float(v)).rstrip("0").rstrip(".")


def nominal(designation):
    """The nominal size after the letters: W14X90 -> 14, M12.5X12.4 -> 12.5."""
    m = re.match(r"[A-Z]+([0-9.]+)X", designation)
    return float(m.group(1)) if m else 0.0


def thin(rows, key, order):
    """At most LIMIT rows: each group of `key` keeps its share, spread over `order`."""
    if len(rows) <= LIMIT:
        return rows
    groups = {}
    for r in rows:
        groups.setdefault(key(r), []).append(r)
    total = len(rows)
    share = {k: max(1, len(g) * LIMIT // total) for k, g in groups.items()}
    # Hand the remaining places to the groups that lost the most.
    left = LIMIT - sum(share.values())
    losses = sorted(groups, key=lambda k: (len(groups[k]) * LIMIT / total - share[k]), reverse=True)
    for k in losses:
        if left <= 0:
            break
        if share[k] < len(groups[k]):
            share[k] += 1
            left -= 1
    kept = []
    for k, g in groups.items():
        g = sorted(g, key=order)
        n = min(share[k], len(g))
        must = [r for r in g if r["designation"] in KEEP]
        others = [r for r in g if r["designation"] not in KEEP]
        want = max(0, n - len(must))
        if want >= len(others):
            chosen = others
        elif want == 1:
            chosen = [others[len(others) // 2]]
        else:
            chosen = [others[round(i * (len(others) - 1) / (want - 1))] for i in range(want)] if want else []
        kept += must + chosen
    return kept


def i_shape(r):
    return [r["designation"], r["weight_lb_per_ft"], r["area_in2"], r["flange_thickness_tf_in"],
            r["web_thickness_tw_in"], fmt(nominal(r["designation"])), r["flange_width_bf_in"],
            r["depth_d_in"]]


def angle(r):
    legs = sorted([num(r["leg_d_in"]), num(r["leg_b_in"])])
    t = r["thickness_t_in"]
    return [r["designation"], r["weight_lb_per_ft"], r["area_in2"], t, t, t, fmt(legs[0]),
            fmt(legs[1])]


def tube(r):
    w = r["design_wall_in"]
    return [r["designation"], r["weight_lb_per_ft"], r["area_in2"], w, w, r["nominal_wall_in"],
            r["width_in"], r["height_in"]]


def pipe(r):
    w = r["design_wall_in"]
    d = r["outside_diameter_in"]
    return [r["designation"], r["weight_lb_per_ft"], r["area_in2"], w, w, r["nominal_wall_in"], d, d]


def i_order(r):
    return (-nominal(r["designation"]), -num(r["weight_lb_per_ft"]))


def angle_order(r):
    legs = sorted([num(r["leg_d_in"]), num(r["leg_b_in"])])
    return (-legs[1], -legs[0], -num(r["thickness_t_in"]))


def tube_order(r):
    return (-num(r["height_in"]), -num(r["width_in"]), -num(r["nominal_wall_in"]))


def pipe_order(r):
    return (num(r["outside_diameter_in"]), num(r["nominal_wall_in"]))


FAMILIES = [
    ("wbeam.ais", "w.csv", i_shape, i_order, lambda r: nominal(r["designation"])),
    ("sbeam.ais", "s.csv", i_shape, i_order, None),
    ("mbeam.ais", "m.csv", i_shape, i_order, None),
    ("hpbeam.ais", "hp.csv", i_shape, i_order, None),
    ("cbeam.ais", "c.csv", i_shape, i_order, None),
    ("mcbeam.ais", "mc.csv", i_shape, i_order, None),
    ("angle.ais", "l-equal.csv", angle, angle_order, None),
    ("rangle.ais", "l-unequal.csv", angle, angle_order, None),
    ("pipe.ais", "pipe.csv", pipe, pipe_order, None),
    ("stube.ais", "hss-rect.csv", tube, tube_order,
     lambda r: (num(r["height_in"]), num(r["width_in"]))),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    repo = os.path.dirname(here)
    source = sys.argv[1] if len(sys.argv) > 1 else os.path.join(repo, "..", "..", "shared", "data", "aisc")
    if not os.path.isdir(source):
        source = "/work/shared/data/aisc"
    target = sys.argv[2] if len(sys.argv) > 2 else os.path.join(repo, "data")
    for name, csv_name, row, order, key in FAMILIES:
        rows = read(os.path.join(source, csv_name))
        if key:
            rows = thin(rows, key, order)
        rows.sort(key=order)
        assert len(rows) <= LIMIT, name
        with open(os.path.join(target, name), "w", newline="\n") as out:
            for r in rows:
                tokens = row(r)
                assert all(t and " " not in t and "," not in t and len(t) <= 39 for t in tokens)
                out.write(" ".join(tokens) + "\n")
        print("%s: %d sections" % (name, len(rows)))


if __name__ == "__main__":
    main()
