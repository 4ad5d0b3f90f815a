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

void MakeCellCorners() {
  const auto& v = MDCellVectors;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        const auto at = [&](int axis) {
          const auto a = static_cast<std::size_t>(axis);
          return MDCellOrigin[a] + i * v[0][a] + j * v[1][a] + k * v[2][a];
        };
        CellCorner[i][j][k] = {at(0), at(1), at(2)};
      }
}

}  // namespace model
