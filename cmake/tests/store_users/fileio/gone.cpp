int atoms(const Molecule& m) { return static_cast<int>(m.atoms.size()); }
