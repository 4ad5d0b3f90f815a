// Central finite differences of a function of atom positions, for checking the analytic
// derivatives of terms and restraints.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "conformer/model/coordinate.h"

namespace conformer::forcefield::testing {

using namespace conformer::model;

// d f / d(position of each point), moving one coordinate at a time by +-h.
inline std::vector<Coordinate> numericGradient(std::vector<Coordinate*> points,
                                               const std::function<double()>& f, double h = 1e-6) {
  std::vector<Coordinate> gradient(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    for (double Coordinate::*axis : {&Coordinate::x, &Coordinate::y, &Coordinate::z}) {
      double& value = points[i]->*axis;
      const double saved = value;
      value = saved + h;
      const double up = f();
      value = saved - h;
      const double down = f();
      value = saved;
      gradient[i].*axis = (up - down) / (2 * h);
    }
  return gradient;
}

// Compared relative to the larger of 1 and the derivative's size.
inline void expectGradientsNear(const std::vector<Coordinate>& analytic,
                                const std::vector<Coordinate>& numeric, double tolerance = 1e-5) {
  ASSERT_EQ(analytic.size(), numeric.size());
  for (std::size_t i = 0; i < analytic.size(); ++i) {
    SCOPED_TRACE("point " + std::to_string(i));
    for (double Coordinate::*axis : {&Coordinate::x, &Coordinate::y, &Coordinate::z}) {
      const double scale = std::max(1.0, std::fabs(numeric[i].*axis));
      EXPECT_NEAR(analytic[i].*axis, numeric[i].*axis, tolerance * scale);
    }
  }
}

// Points spread over a few Å, reproducible.
inline std::vector<Coordinate> randomPoints(std::mt19937& random, std::size_t n) {
  std::uniform_real_distribution<double> u(-1.5, 1.5);
  std::vector<Coordinate> points(n);
  for (Coordinate& p : points) p = {u(random), u(random), u(random)};
  return points;
}

}  // namespace conformer::forcefield::testing
