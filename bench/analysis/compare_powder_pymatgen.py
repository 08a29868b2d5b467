#!/usr/bin/python3
"""Sets Quorvin's simulated powder pattern against pymatgen's XRDCalculator (Debian's
python3-pymatgen), Cu Ka1 (1.5405929 A), 2-theta 5-90 degrees, on the structure files of
tests/data/real/cif/.

Speed: the recomputation of BM_PowderPattern_* (bench_analysis, best real time of several
repetitions) against XRDCalculator.get_pattern on the same file (best of several calls; the file is
read once beforehand), in rounds that measure the two programs in turn for COD 2104374 (our benchmark expands all 7,296 atoms of its sites, pymatgen
holds the 6,400 places with their Al/Cu occupancies), caffeine and paracetamol. Target: 200 times
faster.

Agreement: positions (within 0.01 degrees), the order of the five strongest peaks and the
normalised intensities (within 5 points of 100) of every peak above 0.5 on 2104737_Si.cif,
CaF2_fluorite.cif and ZnS_wurtzite.cif, our pattern written by bench/powder_pattern_dump.

Run by hand, after building bench_analysis and powder_pattern_dump:
    bench/analysis/compare_powder_pymatgen.py [--build build] [--quick]
--quick leaves out pymatgen's run on COD 2104374, which takes minutes.
"""

import argparse
import json
import os
import subprocess
import sys
import time
import warnings

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "tests", "data", "real", "cif")
WAVELENGTH = 1.5405929
RANGE = (5.0, 90.0)

SPEED_CASES = [  # benchmark name, file
    ("BM_PowderPattern_AlCuTa7296", "cod_inorganic/2104374_AlCuTa_F-43m.cif"),
    ("BM_PowderPattern_Caffeine", "cod_molecular/caffeine.cif"),
    ("BM_PowderPattern_Paracetamol", "cod_molecular/paracetamol.cif"),
]
AGREEMENT_CASES = ["cod_inorganic/2104737_Si.cif", "cod_inorganic/CaF2_fluorite.cif", "cod_inorganic/ZnS_wurtzite.cif"]

POSITION_TOLERANCE = 0.01   # degrees 2-theta
INTENSITY_TOLERANCE = 5.0   # points of 100
SHOWN = 0.5                 # peaks weaker than this in both patterns are not compared
SAME_PEAK = 1e-4            # degrees: families this close form one peak, as pymatgen shows them


def pymatgen_pattern(structure):
    from pymatgen.analysis.diffraction.xrd import XRDCalculator
    return XRDCalculator(wavelength=WAVELENGTH).get_pattern(structure, scaled=True, two_theta_range=RANGE)


def read_structure(relative):
    from pymatgen.core import Structure
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return Structure.from_file(os.path.join(DATA, relative))


def our_timings(build, repetitions):
    """Best real time in ms of each BM_PowderPattern_* benchmark."""
    out = subprocess.run([os.path.join(build, "bench", "bench_analysis"), "--benchmark_filter=BM_PowderPattern_",
                          "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions],
                         check=True, capture_output=True, text=True).stdout
    best = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["name"].split("/")[0]
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        best[name] = min(best.get(name, float("inf")), b["real_time"] * scale)
    return best


def peer_timing(relative, repetitions):
    """Best time in ms of get_pattern on the file's structure."""
    structure = read_structure(relative)
    best = float("inf")
    for _ in range(repetitions):
        start = time.perf_counter()
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            pymatgen_pattern(structure)
        best = min(best, (time.perf_counter() - start) * 1e3)
    return best, len(structure)


def our_peaks(build, relative):
    """(2-theta, intensity, hkl) per peak: families within SAME_PEAK summed."""
    out = subprocess.run([os.path.join(build, "bench", "powder_pattern_dump"), os.path.join(DATA, relative),
                          str(RANGE[0]), str(RANGE[1])], check=True, capture_output=True, text=True).stdout
    peaks = []
    for line in out.splitlines()[1:]:
        h, k, l, m, two_theta, d, intensity, f2 = line.split("\t")
        two_theta, intensity = float(two_theta), float(intensity)
        if peaks and two_theta - peaks[-1][0] < SAME_PEAK:
            peaks[-1][1] += intensity
            peaks[-1][2].append((int(h), int(k), int(l)))
        else:
            peaks.append([two_theta, intensity, [(int(h), int(k), int(l))]])
    return [p for p in peaks if p[1] >= 1e-6]


def peer_peaks(relative):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        pattern = pymatgen_pattern(read_structure(relative))
    return [[x, y, [tuple(h["hkl"]) for h in hkls]] for x, y, hkls in zip(pattern.x, pattern.y, pattern.hkls)]


def nearest(peaks, two_theta):
    return min(peaks, key=lambda p: abs(p[0] - two_theta)) if peaks else None


def compare(build, relative):
    ours, peer = our_peaks(build, relative), peer_peaks(relative)
    rows, ok = [], True
    shown_ours = [p for p in ours if p[1] >= SHOWN]
    shown_peer = [p for p in peer if p[1] >= SHOWN]
    for p in shown_peer:
        q = nearest(ours, p[0])
        dt = abs(q[0] - p[0]) if q else float("inf")
        di = abs(q[1] - p[1]) if q else float("inf")
        good = dt <= POSITION_TOLERANCE and di <= INTENSITY_TOLERANCE
        ok &= good
        rows.append((p[0], q[0] if q else None, p[1], q[1] if q else None, good))
    for q in shown_ours:   # a peak of ours the peer does not show
        p = nearest(peer, q[0])
        if p is None or abs(p[0] - q[0]) > POSITION_TOLERANCE:
            ok = False
            rows.append((None, q[0], None, q[1], False))
    top = lambda peaks: [round(p[0], 2) for p in sorted(peaks, key=lambda p: -p[1])[:5]]
    same_order = top(ours) == top(peer)
    worst = max((abs(r[3] - r[2]) for r in rows if r[2] is not None and r[3] is not None), default=0.0)
    return ok and same_order, same_order, worst, rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"), help="the build directory (default: build)")
    parser.add_argument("--quick", action="store_true", help="leave out pymatgen's run on COD 2104374")
    parser.add_argument("--repetitions", type=int, default=5, help="repetitions per round (default 5)")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of both programs in turn (default 3)")
    args = parser.parse_args()

    print("Speed (Cu Ka1, 2-theta 5-90; best of %d rounds, each program measured in turn):" % args.rounds)
    print("| structure | atoms (ours / peer sites) | Quorvin | pymatgen | ratio | target 200x |")
    print("|---|---|---|---|---|---|")
    # Rounds in turn, so that both programs see the same changes in the machine's load.
    ours, peers = {}, {}
    for round in range(args.rounds):
        for name, ms in our_timings(args.build, args.repetitions).items():
            ours[name] = min(ours.get(name, float("inf")), ms)
        for name, relative in SPEED_CASES:
            if "AlCuTa" in name and (args.quick or round > 0):
                continue   # minutes per call: one call in the first round
            ms, sites = peer_timing(relative, 1 if "AlCuTa" in name else args.repetitions)
            peers[name] = (min(peers.get(name, (float("inf"), 0))[0], ms), sites)
    all_ok = True
    for name, relative in SPEED_CASES:
        if name not in peers:
            continue
        peer_ms, sites = peers[name]
        ratio = peer_ms / ours[name]
        all_ok &= ratio >= 200
        print("| %s | %s / %d | %.3f ms | %.1f ms | %.0fx | %s |" % (os.path.basename(relative),
              "7296" if "AlCuTa" in name else "-", sites, ours[name], peer_ms, ratio, "met" if ratio >= 200 else "MISSED"))

    print("\nAgreement (peaks above %.1f; position within %.2f deg, intensity within %.0f points):" %
          (SHOWN, POSITION_TOLERANCE, INTENSITY_TOLERANCE))
    for relative in AGREEMENT_CASES:
        ok, same_order, worst, rows = compare(args.build, relative)
        all_ok &= ok
        print("\n%s: %s (five strongest in the same order: %s; largest intensity difference %.2f)" %
              (os.path.basename(relative), "agrees" if ok else "DIFFERS", "yes" if same_order else "NO", worst))
        print("| 2theta pymatgen | 2theta Quorvin | I pymatgen | I Quorvin |")
        print("|---|---|---|---|")
        for peer_t, our_t, peer_i, our_i, good in rows:
            cell = lambda v, f: (f % v) if v is not None else "-"
            print("| %s | %s | %s | %s |%s" % (cell(peer_t, "%.4f"), cell(our_t, "%.4f"), cell(peer_i, "%.2f"),
                                                cell(our_i, "%.2f"), "" if good else " <-"))
    return 0 if all_ok else 1


if __name__ == "__main__":
    sys.exit(main())
