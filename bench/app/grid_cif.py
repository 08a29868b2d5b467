#!/usr/bin/env python3
"""Writes a P 1 CIF of carbon atoms on a cubic grid, for the program benchmarks.

    grid_cif.py PATH --name NAME --side N --step Å [--cell Å] [--atoms N]
                [--operators] [--space-group-first]

The atoms C1, C2, … sit at i, j, k × step (i, j, k from 0 to side − 1, k fastest) in a cubic
cell, given as fractional coordinates with five decimals; the first --atoms of them are written
(all side³ by default). The cell edge is side × step by default, which makes the grid periodic;
a larger cell leaves one finite fragment. --operators adds the loop of symmetry operators (x,y,z
alone); --space-group-first writes the space group's name before the cell instead of after it.
Standard library only.
"""
import argparse


def main():
    parser = argparse.ArgumentParser(description="A P 1 CIF of carbon atoms on a cubic grid.")
    parser.add_argument("path")
    parser.add_argument("--name", required=True, help="the data block's name")
    parser.add_argument("--side", type=int, required=True, help="grid points along each axis")
    parser.add_argument("--step", type=float, required=True, help="grid spacing in Å")
    parser.add_argument("--cell", type=float, help="cell edge in Å (default side × step)")
    parser.add_argument("--atoms", type=int, help="atoms written (default side³)")
    parser.add_argument("--operators", action="store_true", help="write the loop of symmetry operators")
    parser.add_argument("--space-group-first", action="store_true", help="the space group before the cell")
    args = parser.parse_args()
    cell = args.cell if args.cell is not None else args.step * args.side
    atoms = args.atoms if args.atoms is not None else args.side ** 3
    space_group = "_symmetry_space_group_name_H-M 'P 1'\n"
    with open(args.path, "w") as out:
        out.write(f"data_{args.name}\n")
        if args.space_group_first:
            out.write(space_group)
        for axis in "abc":
            out.write(f"_cell_length_{axis} {cell}\n")
        for angle in ("alpha", "beta", "gamma"):
            out.write(f"_cell_angle_{angle} 90\n")
        if not args.space_group_first:
            out.write(space_group)
        if args.operators:
            out.write("loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n")
        out.write("loop_\n_atom_site_label\n_atom_site_type_symbol\n"
                  "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n")
        fractions = [f"{i * args.step / cell:.5f}" for i in range(args.side)]
        label = 0
        for x in fractions:
            for y in fractions:
                for z in fractions:
                    if label == atoms:
                        return
                    label += 1
                    out.write(f"C{label} C {x} {y} {z}\n")


if __name__ == "__main__":
    main()
