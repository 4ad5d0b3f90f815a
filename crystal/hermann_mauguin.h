// THM: the built-in table of Hermann-Mauguin space-group symbols and its three searches.
#pragma once

#include <string>
#include <vector>

namespace crystal {

// 603 rows, complete after construction and never changed: per row the crystal system
// (1 triclinic … 7 cubic), the space group, the setting (numbered as the dispatcher numbers
// them), the form (0 the only form, 1 short and 2 full monoclinic symbol), the unique-axis
// letter ("b" or "c" for a monoclinic row, "n" otherwise) and the symbol text. Row order
// matters: SearchNum keeps the last match, the other searches take the first. Texts are
// compared whole, exactly and case-sensitively.
class THM {
 public:
  THM();

  // Appends a row of form 0 with axis letter "n".
  void Add(int iCS, int iSG, int iSt, const std::string& sHM);
  // Appends a row with the given form and axis letter.
  void Add2(int iCS, int iSG, int iSt, int iEx, const std::string& sAx, const std::string& sHM);

  // True when a row has this crystal system, group and setting; sHM becomes the text of the
  // last such row (for a monoclinic setting the full symbol), else "none".
  [[nodiscard]] bool SearchNum(int iCS, int iSG, int iSt, std::string& sHM) const;
  // True when a row has this text; iCS becomes the first such row's crystal system, else 0.
  [[nodiscard]] bool SearchCS(const std::string& sHM, int& iCS) const;
  // True when a row has this text and this axis letter; iSG and iSt become the first such
  // row's group and setting, else 1 and 1.
  [[nodiscard]] bool SearchSGSt(const std::string& sHM, const std::string& sAx, int& iSG,
                                int& iSt) const;

  std::vector<int> m_CS;
  std::vector<int> m_SG;
  std::vector<int> m_St;
  std::vector<int> m_Ex;
  std::vector<std::string> m_Ax;
  std::vector<std::string> m_HM;
  int m_ln = 0;
};

}  // namespace crystal
