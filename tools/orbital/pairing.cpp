#include "tools/orbital/pairing.h"

#include <algorithm>
#include <cmath>

#include "tools/grid/fortran_stop.h"
#include "tools/orbital/column_matrix.h"
#include "tools/orbital/eigen_solver.h"

namespace orbital {

Matrix densc(const Matrix& ya, int na, const Matrix& yb, int nb, const Matrix& m) {
  const int n = na + nb;
  // Y = diag(ya, yb); result = Y^T M Y, formed as (Y^T (M Y)).
  Matrix y = zeros(n, n);
  for (int j = 0; j < na; ++j)
    for (int i = 0; i < na; ++i) at(y, n, i, j) = at(ya, na, i, j);
  for (int j = 0; j < nb; ++j)
    for (int i = 0; i < nb; ++i) at(y, n, na + i, na + j) = at(yb, nb, i, j);
  Matrix my = zeros(n, n);
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k) {
      const double ykj = at(y, n, k, j);
      if (ykj == 0.0) continue;
      for (int i = 0; i < n; ++i) at(my, n, i, j) += at(m, n, i, k) * ykj;
    }
  Matrix o = zeros(n, n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      double s = 0.0;
      for (int k = 0; k < n; ++k) s += at(y, n, k, i) * at(my, n, k, j);
      at(o, n, i, j) = s;
    }
  return o;
}

Pairing prpltn(const AnalysisState& st) {
  const int na = st.na, nb = st.nb, nab = st.nab;
  // H = S C0 for each fragment's own AO block: the overlap of its AOs with its canonical MOs.
  Matrix ha = zeros(na, na), hb = zeros(nb, nb);
  for (int j = 0; j < na; ++j)
    for (int i = 0; i < na; ++i) {
      double s = 0.0;
      for (int m = 0; m < na; ++m) s += at(st.s, nab, i, m) * at(st.ca0, na, m, j);
      at(ha, na, i, j) = s;
    }
  for (int j = 0; j < nb; ++j)
    for (int i = 0; i < nb; ++i) {
      double s = 0.0;
      for (int m = 0; m < nb; ++m) s += at(st.s, nab, na + i, na + m) * at(st.cb0, nb, m, j);
      at(hb, nb, i, j) = s;
    }
  Pairing p;
  // D over the fragment orbitals, all of them in their first order; the selected ones are then
  // picked out by row.
  p.den = densc(ha, na, hb, nb, st.density);
  const int nsa = st.nsa, nsb = st.nsb, ns = nsa + nsb;
  p.ds = zeros(ns, ns);
  // Which rows of D the selected orbitals are: A's from a0, B's from b0.
  const int a0 = st.ispc == 3 ? st.nocca : 0;
  const int b0 = na + (st.ispc == 2 ? st.noccb : 0);
  for (int j = 0; j < ns; ++j)
    for (int i = 0; i < ns; ++i) {
      const int ri = i < nsa ? a0 + i : b0 + (i - nsa);
      const int rj = j < nsa ? a0 + j : b0 + (j - nsa);
      at(p.ds, ns, i, j) = at(p.den, nab, ri, rj);
    }
  return p;
}

void pair(const AnalysisState& st, Pairing& p, grid::OutputUnit& out) {
  static const grid::Layout heading("(//'PIO ANALYSIS')");
  out.write(heading, {});
  const int nsa = st.nsa, nsb = st.nsb, ns = nsa + nsb;
  // The large side gets the eigenvectors of G = X X^T, X being DAB oriented large x small.
  const bool aLarge = nsa >= nsb;
  const int m = aLarge ? nsa : nsb, n = aLarge ? nsb : nsa;
  Matrix x = zeros(m, n);
  for (int i = 0; i < nsa; ++i)
    for (int k = 0; k < nsb; ++k) {
      const double dab = at(p.ds, ns, i, nsa + k);
      if (aLarge)
        at(x, m, i, k) = dab;
      else
        at(x, m, k, i) = dab;
    }
  Matrix large = zeros(m, m);
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      double s = 0.0;
      for (int k = 0; k < n; ++k) s += at(x, m, i, k) * at(x, m, j, k);
      at(large, m, i, j) = s;
    }
  p.lambda.assign(static_cast<std::size_t>(std::max(m, 1)), 0.0);
  std::vector<double> work(static_cast<std::size_t>(std::max(m, 1)));
  int ill = 1;
  // The smaller side's vectors follow from X^T U / sqrt(lambda), so only the large one is
  // diagonalised.
  hoqrvd(large.data(), std::max(m, 1), m, p.lambda.data(), work.data(), 1e-16, ill);
  if (ill != 0) throw grid::StopRequest(kPairingStop, true);
  // The large side's columns past n pair with nothing; they are made orthonormal among
  // themselves.
  if (n < m) schmid(large.data(), m, m, n, work.data());
  Matrix small = zeros(n, n);
  for (int i = 0; i < n; ++i)
    for (int r = 0; r < n; ++r) {
      double s = 0.0;
      for (int k = 0; k < m; ++k) s += at(x, m, k, r) * at(large, m, k, i);
      at(small, n, r, i) = s;
    }
  // A pair whose eigenvalue is zero has no direction on the small side; it stays as formed,
  // and the pairs around it are still normalised and given a non-negative overlap.
  std::vector<bool> normalised(static_cast<std::size_t>(n), false);
  for (int i = 0; i < n; ++i) {
    const double l = p.lambda[static_cast<std::size_t>(i)];
    if (l < 1e-16) continue;
    const double root = std::sqrt(l);
    for (int r = 0; r < n; ++r) at(small, n, r, i) /= root;
    normalised[static_cast<std::size_t>(i)] = true;
  }
  Matrix& aVectors = aLarge ? large : small;
  Matrix& bVectors = aLarge ? small : large;
  const int lda = nsa, ldb = nsb;
  // OV over the selected orbitals only: the pair overlap needs no more.
  const int na = st.na, nb = st.nb, nab = st.nab;
  Matrix ov = zeros(nsa, nsb);
  for (int j = 0; j < nsa; ++j)
    for (int k = 0; k < nsb; ++k) {
      double s = 0.0;
      for (int mm = 0; mm < na; ++mm) {
        const double c = at(st.ca, na, mm, j);
        if (c == 0.0) continue;
        for (int nn = 0; nn < nb; ++nn) s += c * at(st.s, nab, mm, na + nn) * at(st.cb, nb, nn, k);
      }
      at(ov, nsa, j, k) = s;
    }
  const int npair = std::min(nsa, nsb);
  // The sign of a pair is chosen so that its two orbitals overlap positively.
  for (int i = 0; i < npair; ++i) {
    if (!normalised[static_cast<std::size_t>(i)]) continue;
    double s = 0.0;
    for (int j = 0; j < nsa; ++j)
      for (int k = 0; k < nsb; ++k)
        s += at(aVectors, lda, j, i) * at(ov, nsa, j, k) * at(bVectors, ldb, k, i);
    if (s < 0.0)
      for (int r = 0; r < n; ++r) at(small, n, r, i) = -at(small, n, r, i);
  }
  p.u = aVectors;
  p.v = bVectors;

  // ISPC 0 pairs the full spaces, so U and V are the whole transformation already.
  if (st.ispc == 0) {
    p.ta = p.u;
    p.tb = p.v;
    return;
  }
  // Otherwise the transformation is the unit matrix with U and V set into the selected block.
  p.ta = unitMatrix(na);
  p.tb = unitMatrix(nb);
  const int ta0 = st.ispc == 3 ? st.nocca : 0;
  const int tb1 = st.ispc == 2 ? st.noccb : 0;
  for (int k = 0; k < nsa; ++k)
    for (int i = 0; i < nsa; ++i) at(p.ta, na, ta0 + i, ta0 + k) = at(p.u, nsa, i, k);
  for (int k = 0; k < nsb; ++k)
    for (int i = 0; i < nsb; ++i) at(p.tb, nb, tb1 + i, tb1 + k) = at(p.v, nsb, i, k);
}

void check(const AnalysisState& st, Pairing& p) {
  p.den = densc(p.ta, st.na, p.tb, st.nb, p.den);
}

}  // namespace orbital
