#include "model/md_cell.h"

namespace model {

bool MDCellSet = false;
std::array<double, 3> MDCellOrigin{};
std::array<std::array<double, 3>, 3> MDCellVectors{};
std::array<std::string, 3> MDCellPeriodic{"p", "p", "p"};
CellCorners CellCorner{};
CellCorners CellCornerSaved{};
TVector3 CellOriginSaved{};
std::vector<int> MonomerBackbone;

}  // namespace model
