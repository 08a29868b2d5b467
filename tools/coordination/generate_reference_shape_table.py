#!/usr/bin/env python3
"""Writes src/kernel/shapes/ReferenceShapeTable.cpp from data/coordination/reference-polyhedra.tsv.

Regenerate from the repository root:
    python3 tools/coordination/generate_reference_shape_table.py
and review the change with `git diff src/kernel/shapes/ReferenceShapeTable.cpp`.
ReferenceShapeTableTest reads the same data file and fails when the compiled table differs from
it, so a data change without regeneration (or a hand edit of the table) does not go unnoticed.
Coordinates are copied as the decimal text of the file, so the compiler and the test's parser
arrive at the same doubles.
"""
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
DATA = ROOT / "data" / "coordination" / "reference-polyhedra.tsv"
OUTPUT = ROOT / "src" / "chemistry" / "coordination" / "shapes" / "ReferenceShapeTable.cpp"
SHAPE_COUNT = 88


def fail(message):
    sys.exit(f"{DATA}: {message}")


def read_shapes():
    shapes = []  # (index, name, [(x, y, z) texts])
    for line_number, line in enumerate(DATA.read_text(encoding="utf-8").splitlines(), 1):
        fields = line.split("\t")
        if len(fields) != 6:
            fail(f"line {line_number}: expected 6 fields, found {len(fields)}")
        index, name, point = int(fields[0]), fields[1], int(fields[2])
        for text in fields[3:]:
            float(text)  # rejects anything that is not a number
        if point == 0:
            if index != len(shapes) + 1:
                fail(f"line {line_number}: shape {index} out of order")
            if any(float(t) != 0.0 for t in fields[3:]):
                fail(f"line {line_number}: the centre of {name} is not at the origin")
            shapes.append((index, name, []))
        if not shapes or shapes[-1][0] != index or shapes[-1][1] != name:
            fail(f"line {line_number}: point of shape {index} outside its block")
        if point != len(shapes[-1][2]):
            fail(f"line {line_number}: point {point} of {name} out of order")
        shapes[-1][2].append(tuple(fields[3:]))
    if len(shapes) != SHAPE_COUNT:
        fail(f"{len(shapes)} shapes, expected {SHAPE_COUNT}")
    return shapes


def main():
    shapes = read_shapes()
    out = []
    out.append("// Reference polyhedra of the continuous shape measures, generated from")
    out.append("// data/coordination/reference-polyhedra.tsv by")
    out.append("// tools/coordination/generate_reference_shape_table.py. Do not edit: regenerate and diff.")
    out.append("// 28 of the shapes are the published ideal polyhedra of cosymlib (MIT licence,")
    out.append("// Copyright (c) 2021 Pere Alemany, Efrem Bernuz, Abel Carreras and Miquel Llunell;")
    out.append("// see data/coordination/LICENSE-cosymlib.txt).")
    out.append('#include "kernel/shapes/ReferenceShapeTable.h"')
    out.append("")
    out.append("#include <array>")
    out.append("")
    out.append("namespace {")
    out.append("")
    out.append("// Record 0 is \"Custom\": no polyhedron, one point at the origin (point 0).")
    out.append(f"constexpr std::array<ReferenceShapeRecord, {SHAPE_COUNT + 1}> kRecords = {{{{")
    out.append('    {"Custom", 0, 0},')
    first = 1
    for index, name, points in shapes:
        out.append(f'    {{"{name}", {len(points) - 1}, {first}}},  // {index}')
        first += len(points)
    out.append("}};")
    out.append("")
    out.append(f"constexpr std::array<ReferenceShapePoint, {first}> kPoints = {{{{")
    out.append("    {0.0, 0.0, 0.0},  // Custom")
    for index, name, points in shapes:
        out.append(f"    // {index} {name}")
        for x, y, z in points:
            out.append(f"    {{{x}, {y}, {z}}},")
    out.append("}};")
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("std::span<const ReferenceShapeRecord> referenceShapeTable() { return kRecords; }")
    out.append("")
    out.append("std::span<const ReferenceShapePoint> referenceShapePointTable() { return kPoints; }")
    OUTPUT.write_text("\n".join(out) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
