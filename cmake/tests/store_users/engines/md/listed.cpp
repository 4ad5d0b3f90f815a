int atoms() { return model::Store().AtomCount; }
