// TFormula and TSymOper: a crystallographic symmetry operation, one formula per coordinate.
#pragma once

namespace model {

// One output coordinate xc x + yc y + zc z + wc. The translation is also kept as the sign,
// numerator and denominator it was given as, so it can be written back exactly.
struct TFormula {
  double m_xc = 0.0;
  double m_yc = 0.0;
  double m_zc = 0.0;
  double m_wc = 0.0;
  double m_wc0 = 0.0;
  double m_wc1 = 0.0;
  double m_wc2 = 1.0;

  // wc = wc0 * wc1 / wc2; a zero wc2 is not tested for.
  static TFormula Create(double xc, double yc, double zc, double wc0, double wc1, double wc2) {
    TFormula f;
    f.Assign(xc, yc, zc, wc0, wc1, wc2);
    return f;
  }
  void Assign(double xc, double yc, double zc, double wc0, double wc1, double wc2) {
    m_xc = xc;
    m_yc = yc;
    m_zc = zc;
    m_wc0 = wc0;
    m_wc1 = wc1;
    m_wc2 = wc2;
    m_wc = wc0 * wc1 / wc2;
  }
  double Apply(double x, double y, double z) const { return m_xc * x + m_yc * y + m_zc * z + m_wc; }

  friend bool operator==(const TFormula&, const TFormula&) = default;
};

struct TSymOper {
  TFormula m_FX;
  TFormula m_FY;
  TFormula m_FZ;

  static TSymOper Create(const TFormula& FX, const TFormula& FY, const TFormula& FZ) {
    return TSymOper{FX, FY, FZ};
  }
  // The identity x, y, z.
  static TSymOper Identity() {
    return TSymOper{TFormula::Create(1, 0, 0, 0, 0, 1), TFormula::Create(0, 1, 0, 0, 0, 1),
                    TFormula::Create(0, 0, 1, 0, 0, 1)};
  }
  void Assign(const TFormula& FX, const TFormula& FY, const TFormula& FZ) {
    m_FX = FX;
    m_FY = FY;
    m_FZ = FZ;
  }
  // All three formulas see the old x, y, z.
  void Operate(double& x, double& y, double& z) const {
    const double nx = m_FX.Apply(x, y, z);
    const double ny = m_FY.Apply(x, y, z);
    const double nz = m_FZ.Apply(x, y, z);
    x = nx;
    y = ny;
    z = nz;
  }

  friend bool operator==(const TSymOper&, const TSymOper&) = default;
};

}  // namespace model
