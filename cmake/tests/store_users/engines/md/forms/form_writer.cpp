void FormWriter::Set() { write(fileio::moleculeFromStore(model::Store()), md::writerKeywords()); }
