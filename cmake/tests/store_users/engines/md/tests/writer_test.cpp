TEST(Writer, Writes) { model::MolMultiplicity = 2; model::Store().AtomCount = 0; }
