// Another model file: it is handed the molecule, not the store.
namespace model {
int charge() { return Store().AtomCount; }
}
