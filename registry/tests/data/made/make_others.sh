#!/bin/sh
# Makes the Open Babel, gemmi and GROMACS files of this folder from rdkit_ions.sdf
# (make_rdkit.py). Run here: sh make_others.sh
set -e
obabel rdkit_ions.sdf -O obabel_ions.mol2 --partialcharge gasteiger 2>/dev/null
obabel rdkit_ions.sdf -O obabel_ions.sdf 2>/dev/null
obabel rdkit_glycine.pdb -O obabel_glycine.pdb 2>/dev/null
/usr/bin/python3 - <<'PY'
import gemmi
# A small-molecule CIF (rock salt) and a peptide as PDB and mmCIF.
small = gemmi.cif.Document()
block = small.add_new_block("NaCl")
for tag, value in [("_cell_length_a", "5.64"), ("_cell_length_b", "5.64"),
                   ("_cell_length_c", "5.64"), ("_cell_angle_alpha", "90"),
                   ("_cell_angle_beta", "90"), ("_cell_angle_gamma", "90"),
                   ("_symmetry_space_group_name_H-M", "'F m -3 m'"),
                   ("_symmetry_Int_Tables_number", "225")]:
    block.set_pair(tag, value)
loop = block.init_loop("_atom_site_", ["label", "type_symbol", "fract_x", "fract_y", "fract_z",
                                       "occupancy"])
loop.add_row(["Na1", "Na", "0", "0", "0", "1"])
loop.add_row(["Cl1", "Cl", "0.5", "0.5", "0.5", "1"])
small.write_file("gemmi_nacl.cif")
st = gemmi.read_structure("rdkit_glycine.pdb")
st.setup_entities()
st.write_pdb("gemmi_glycine.pdb")
PY
printf 'System\n' > /dev/null
gmx -quiet solvate -cs spc216.gro -box 0.6 0.6 0.6 -o gromacs_water.gro >/dev/null 2>&1
rm -f \#*
cat > lammps.in <<'LMP'
units real
atom_style charge
region box block 0 6 0 6 0 6
create_box 2 box
create_atoms 1 single 1 1 1
create_atoms 2 single 3 3 3
mass 1 22.99
mass 2 35.45
set type 1 charge 1.0
set type 2 charge -1.0
write_data lammps_nacl.data
LMP
OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1 lmp -log none -screen none -in lammps.in
rm -f lammps.in
