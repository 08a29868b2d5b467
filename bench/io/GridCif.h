// A P 1 CIF of carbon atoms on a cubic grid that fills its cell, for the import benchmarks and
// their peer: every site has six neighbours at `step` Å, so every site is judged as an octahedron.
#pragma once

#include <fmt/format.h>   // fmt::format_to

#include <iterator>   // std::back_inserter
#include <string>     // the file's text

inline std::string gridCif(int side, double step)
{
    const double cell = side * step;
    std::string text = "data_grid\n";
    for (const char axis : {'a', 'b', 'c'})
        fmt::format_to(std::back_inserter(text), "_cell_length_{} {:.4f}\n", axis, cell);
    for (const char* angle : {"alpha", "beta", "gamma"})
        fmt::format_to(std::back_inserter(text), "_cell_angle_{} 90\n", angle);
    text += "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n";
    text += "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
            "_atom_site_fract_z\n";
    int label = 0;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (int k = 0; k < side; ++k)
                fmt::format_to(std::back_inserter(text), "C{} C {:.6f} {:.6f} {:.6f}\n", ++label,
                               static_cast<double>(i) / side, static_cast<double>(j) / side,
                               static_cast<double>(k) / side);
    return text;
}
