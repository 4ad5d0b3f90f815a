// A fresh store with a small element table, an empty cell and the messages a test caused, and
// cells built as values.
#pragma once

#include <string>
#include <vector>

#include "engines/md/cell/forms/main_cell.h"
#include "engines/md/cell/md_cell.h"
#include "model/messages.h"
#include "model/tests/store_fixture.h"

namespace md::testing {

class CellTest : public model::testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    CellExists = false;
    SetCellA({});
    SetCellB({});
    SetCellC({});
    SetCellOrigin({});
    CellPeriodic = {"p", "p", "p"};
    CellCorner = {};
    packMode = PackMode::None;
    m_handler =
        model::messageHandlers().add([this](const std::string& m) { messages.push_back(m); });
  }
  void TearDown() override {
    model::messageHandlers().remove(m_handler);
    CellExists = false;
    SizeTrajectory(0, 0);
    StoreTest::TearDown();
  }
  // A cell from its vectors, periodic along the axes flagged "p", corners built.
  static void setCell(const TVector3& a, const TVector3& b, const TVector3& c,
                      const TVector3& origin = {}) {
    CellExists = true;
    SetCellA(a);
    SetCellB(b);
    SetCellC(c);
    SetCellOrigin(origin);
    model::MakeCellCorners();
  }
  // The same cell as a value, nothing stored.
  static model::MoleculeCell cellOf(const TVector3& a, const TVector3& b, const TVector3& c,
                                    const TVector3& origin = {}) {
    model::MoleculeCell cell;
    cell.set = true;
    cell.vectors[0] = a, cell.vectors[1] = b, cell.vectors[2] = c;
    cell.origin = origin;
    return cell;
  }
  std::vector<std::string> messages;
  model::testing::TempDir m_dir;

 private:
  int m_handler = 0;
};

}  // namespace md::testing
