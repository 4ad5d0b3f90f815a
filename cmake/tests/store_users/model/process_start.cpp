// The globals' own start: it sets them from the running system.
namespace model {
void InitProcessGlobals() { MolMultiplicity = 1; }
}
