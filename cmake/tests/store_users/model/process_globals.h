#pragma once
namespace model {
extern std::string BatchMode;
extern int MolMultiplicity;  // 1
}
