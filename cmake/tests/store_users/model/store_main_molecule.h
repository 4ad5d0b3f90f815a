// The store's bridge to its main molecule (a sample for the store check).
#pragma once

MoleculeData moleculeFromStore();
[[nodiscard]] bool readMolecule(const std::string& path);
