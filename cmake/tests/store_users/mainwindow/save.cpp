void save() { if (model::BatchMode.empty()) write(moleculeFromStore(), settingsFrom(Store())); }
