namespace model {
MoleculeStore& Store() { static MoleculeStore s; return s; }
}
