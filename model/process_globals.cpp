#include "model/process_globals.h"

namespace model {

std::string AppPath;
std::string UserPath;
std::string StackPath;
int MolMultiplicity = 1;
int GamessNCpus = 1;
std::string GamessNodes;
int SuspendUpdates = 0;
std::string Language = "EN";
std::string BatchMode;
FixedArray<std::string, 0, 8> BatchArgs;
std::string UserName;
std::string UserNameAscii;
std::string ComputerName;
// 2, the NT family's id: wherever the suite asks (PlatformId above 1) this platform counts as NT.
int PlatformId = 2;
double BondFactor = 1.15;
std::string WorkDir;

}  // namespace model
