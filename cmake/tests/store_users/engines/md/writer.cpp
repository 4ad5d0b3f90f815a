// Writes the input of the molecule it is given; Store() is the window's.
void write(const Molecule& m, const Settings& s) {
  const int atoms = model::Store().AtomCount;
  if (s.BatchMode.empty() && m.MolMultiplicity > 1 && s.key == "BatchMode") return;
  if (!model::BatchMode.empty()) return;
  other::MolMultiplicity = 2;
  if (MolMultiplicity() > 1) return;
  const auto& k = md::writerKeywords();
  if (k.count > 0 && s.writerKeywords() > 0) return;
  const auto shown = fileio::moleculeFromStore();
  if (parser.readMolecule(m) || Mol2Parser::readMolecule(m) || !readMolecule("x.mol2")) return;
  if (qm::TailSample.size() > qm::kTailLimit || s.TailSample.empty()) return;
  if (qm::TailAlias.empty()) return;
  if (qm::tailRecord().lines > 0 || s.tailRecord()) return;
  if (qm::hooks().ask()) return;
}
