// The variation operators of the genetic conformer search: uniform crossover of two genomes
// and the seven mutations. `Generator` gives doubles uniform in [0, 1) (with min() 0 and
// max() 1, as boost's lagged Fibonacci engines do); `Angles` draws radians in [-pi, pi) from
// it. The draw order is part of the contract: a fixed seed must give the same genomes.
#pragma once

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "conformer/search/conf_genome.h"

namespace conformer::search {

using namespace conformer::model;

namespace ga_detail {

constexpr double kTiny = 2.220446049250313e-16;

template <class Generator>
std::size_t drawIndex(std::size_t n, Generator& generator) {
  return std::size_t(double(n) * generator());
}

template <class Generator>
double drawSign(Generator& generator) {
  return 1.0 - 2.0 * generator();
}

// z first, then y, then x: the draws must be taken in this order.
template <class Generator>
Coordinate drawAxisZYX(double scale, Generator& generator) {
  Coordinate a;
  a.z = scale * drawSign(generator);
  a.y = scale * drawSign(generator);
  a.x = scale * drawSign(generator);
  return a;
}

inline Quaternion rotationAbout(const Coordinate& axis, double angle) {
  const double l = axis.length();
  if (l < kTiny) return {1.0, 0.0, 0.0, 0.0};
  const double s = std::sin(angle / 2.0);
  return {std::cos(angle / 2.0), s * axis.x / l, s * axis.y / l, s * axis.z / l};
}

template <class T>
void negateOne(std::vector<T>& states, std::size_t k) {
  states[k] = -states[k];
}

}  // namespace ga_detail

// Keeps each position of `child` with probability `p` and fills the others with the missing
// values in the order of `other`. With p 0 nothing is drawn and the child becomes `other`.
template <class Generator>
void uniformOrderCrossover(std::vector<int>& child, const std::vector<int>& other, double p,
                           Generator& generator) {
  const std::size_t n = other.size();
  if (n == 0) return;
  std::vector<bool> retained(n, false);
  std::set<int> used;
  if (p != 0.0)
    for (std::size_t i = 0; i < n; ++i)
      if (p >= generator()) {
        retained[i] = true;
        used.insert(child[i]);
      }
  std::size_t next = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (retained[i]) continue;
    while (next < n && used.count(other[next])) ++next;
    if (next == n) break;
    child[i] = other[next++];
  }
}

// Children as copies of their parents (clones when null), then each scalar gene swapped
// between them with probability `p` and each order crossed against the other parent's.
// Presence and reference points stay each child's own parent's.
template <class Generator>
void crossoverGenomes(const ConfGenome::Pointer& parent1, const ConfGenome::Pointer& parent2,
                      ConfGenome::Pointer& child1, ConfGenome::Pointer& child2, double p,
                      Generator& generator) {
  if (!child1)
    child1 = ConfGenome::clone(parent1);
  else
    *child1 = *parent1;
  if (!child2)
    child2 = ConfGenome::clone(parent2);
  else
    *child2 = *parent2;
  auto cross = [&](auto& a, auto& b, auto swapEntry) {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (p != 0.0 && p >= generator()) swapEntry(a[i], b[i]);
  };
  auto plainSwap = [](auto& x, auto& y) { std::swap(x, y); };
  cross(child1->torsionAngles, child2->torsionAngles, plainSwap);
  cross(child1->stereoStates, child2->stereoStates, plainSwap);
  cross(child1->pyramidStates, child2->pyramidStates, plainSwap);
  cross(child1->flipStates, child2->flipStates, plainSwap);
  cross(child1->rigidTransforms, child2->rigidTransforms, [](Transform& x, Transform& y) {
    std::swap(x.q, y.q);
    std::swap(x.translation, y.translation);
    x.invalidateMatrix();
    y.invalidateMatrix();
  });
  uniformOrderCrossover(child1->pyramidOrder, parent2->pyramidOrder, p, generator);
  uniformOrderCrossover(child2->pyramidOrder, parent1->pyramidOrder, p, generator);
  uniformOrderCrossover(child1->flipOrder, parent2->flipOrder, p, generator);
  uniformOrderCrossover(child2->flipOrder, parent1->flipOrder, p, generator);
}

// Each mutation changes one gene of its kind and draws nothing when that list is empty.

// Half the time a fresh angle, otherwise a step of at most 0.05 pi; not wrapped.
template <class Generator, class Angles>
void mutateTorsion(ComplexTransform& t, Generator& generator, Angles& angles) {
  if (t.torsionAngles.empty()) return;
  const std::size_t k = ga_detail::drawIndex(t.torsionAngles.size(), generator);
  if (generator() < 0.5)
    t.torsionAngles[k] = angles(generator);
  else
    t.torsionAngles[k] += 0.05 * angles(generator);
}

template <class Generator>
void mutateStereo(ComplexTransform& t, Generator& generator) {
  if (t.stereoStates.empty()) return;
  ga_detail::negateOne(t.stereoStates, ga_detail::drawIndex(t.stereoStates.size(), generator));
}

template <class Generator>
void mutatePresence(ComplexTransform& t, Generator& generator) {
  if (t.presence.empty()) return;
  ga_detail::negateOne(t.presence, ga_detail::drawIndex(t.presence.size(), generator));
}

namespace ga_detail {
// Toggles one switch, then swaps two order entries (also for a 0 switch or the same entry).
template <class Generator>
void mutateSwitchAndOrder(std::vector<int>& states, std::vector<int>& order, Generator& generator) {
  const std::size_t n = states.size();
  if (n == 0) return;
  negateOne(states, drawIndex(n, generator));
  const std::size_t i = drawIndex(n, generator);
  const std::size_t j = drawIndex(n, generator);
  std::swap(order[i], order[j]);
}
}  // namespace ga_detail

template <class Generator>
void mutatePyramid(ComplexTransform& t, Generator& generator) {
  ga_detail::mutateSwitchAndOrder(t.pyramidStates, t.pyramidOrder, generator);
}

template <class Generator>
void mutateRingFlip(ComplexTransform& t, Generator& generator) {
  ga_detail::mutateSwitchAndOrder(t.flipStates, t.flipOrder, generator);
}

// A step of `maxStep` Å half the time, 0.05 Å otherwise, in a random direction per axis.
template <class Generator>
void mutateTranslation(ComplexTransform& t, double maxStep, Generator& generator) {
  if (t.rigidTransforms.empty()) return;
  Transform& r = t.rigidTransforms[ga_detail::drawIndex(t.rigidTransforms.size(), generator)];
  const double step = generator() > 0.5 ? maxStep : 0.05;
  r.translation.z += step * ga_detail::drawSign(generator);
  r.translation.y += step * ga_detail::drawSign(generator);
  r.translation.x += step * ga_detail::drawSign(generator);
}

// Half the time a small turn of the current rotation; otherwise a half-turn of the body over
// a plane of three reference points, or a random orientation.
template <class Generator, class Angles>
void mutateRotation(ComplexTransform& t, Generator& generator, Angles& angles) {
  using ga_detail::kTiny;
  if (t.rigidTransforms.empty()) return;
  Transform& r = t.rigidTransforms[ga_detail::drawIndex(t.rigidTransforms.size(), generator)];
  if (generator() <= 0.5) {
    const Quaternion& q = r.q;
    const double norm = q.norm();
    const double c = q.w / norm;
    const bool none = norm <= 0.0 || c > 1.0;
    Coordinate axis;
    double angle = 0.0;
    if (!none) {
      const Coordinate v(q.x, q.y, q.z);
      if (c < -1.0) {
        // sin(pi) as the library computes it, so that a turn by pi keeps its axis.
        axis = v / (norm * 1.2246467991473532e-16);
        angle = 6.283185307179586;
      } else {
        const double s = std::sin(std::acos(c));
        if (std::abs(s) > 0.0) axis = v / (norm * s);
        angle = 2.0 * std::acos(c);
      }
    }
    axis += ga_detail::drawAxisZYX(0.05, generator);
    if (axis.squaredLength() > 0.0) axis.normalize();
    const double g = angles(generator);
    r.q = ga_detail::rotationAbout(axis, angle + 0.05 * g);
    r.invalidateMatrix();
    return;
  }
  const std::size_t n = t.referencePoints.size();
  if (n >= 3 && generator() > 0.5) {
    std::set<std::size_t> picked;
    while (picked.size() < 3) picked.insert(ga_detail::drawIndex(n, generator));
    auto it = picked.begin();
    const Coordinate& p1 = t.referencePoints[*it++];
    const Coordinate& p2 = t.referencePoints[*it++];
    const Coordinate& p3 = t.referencePoints[*it];
    Coordinate normal = cross(p2 - p1, p3 - p1);
    if (normal.squaredLength() > 0.0) normal.normalize();
    Transform half;
    const double l = normal.length();
    if (l >= kTiny)
      // cos(pi/2) in double precision: a half-turn about the normal through the origin.
      half.q = Quaternion(6.123233995736766e-17, normal.x / l, normal.y / l, normal.z / l);
    r *= half;
    return;
  }
  const Coordinate axis = [&] {
    Coordinate a = ga_detail::drawAxisZYX(1.0, generator);
    if (a.squaredLength() > 0.0) a.normalize();
    return a;
  }();
  const double g = angles(generator);
  r.q = ga_detail::rotationAbout(axis, g);
  r.invalidateMatrix();
}

}  // namespace conformer::search
