// One of the store's own operations: it keeps the store's bonds.
namespace model {
void ClearBonds() { Store().BondCount = 0; }
}
