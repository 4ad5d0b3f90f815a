#!/usr/bin/python3
"""Writes the unit-cell sites that gemmi finds in each CIF named on the command line.

Per file: "F <path> <count>", then one line per site: "S <element> <x> <y> <z> <occupancy>"
with fractional coordinates in [0, 1).
"""
import sys

import gemmi

for path in sys.argv[1:]:
    structure = gemmi.read_small_structure(path)
    sites = structure.get_all_unit_cell_sites()
    print("F %s %d" % (path, len(sites)))
    for site in sites:
        f = site.fract.wrap_to_unit()
        print("S %s %.9f %.9f %.9f %.6f" % (site.element.name, f.x, f.y, f.z, site.occ))
