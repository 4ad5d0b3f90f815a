void FormWriter::Set() { write(fileio::moleculeFromStore(model::Store()), md::writerKeywords()); }
void FormWriter::Tail() { qm::TailSample = text(); }
