// Named like the store's files, but outside model/: an ordinary user.
void read() { model::Store().AtomCount = 0; }
