// The genomes of the genetic conformer search: the decision variables of one conformation
// and the bookkeeping of the multi-objective, niched search.
#pragma once

#include <memory>
#include <vector>

#include "conformer/model/coordinate.h"
#include "conformer/model/quaternion.h"
#include "conformer/search/tolerant_score.h"

namespace conformer::model {
class Molecule;
}  // namespace conformer::model

namespace conformer::search {

using namespace conformer::model;

class Genome {
 public:
  virtual ~Genome() = default;
};

template <class ScoreVector>
class MultiObjectiveGenome : public Genome {
 public:
  // Number of population members that dominate this genome; 0 is the front. A genome that
  // has not been ranked yet holds the largest value.
  int dominatorCount = 2147483647;
  ScoreVector scores;
};

class Niched {
 public:
  virtual ~Niched() = default;
  double nicheCount = 0.0;
};

// Carried along by every copy; the search never reads it.
class Restrained {
 public:
  virtual ~Restrained() = default;
  double restraint = 0.0;
};

// The genes of one conformation. Every list has the same length in all genomes of one
// search. States: +1 applies the operator, -1 leaves it, 0 marks a disabled operator that
// no mutation changes. The orders are permutations of 0 .. n-1.
class ComplexTransform {
 public:
  ComplexTransform() = default;
  // Reads the genes off the molecules in the order main, second, additional (null sources
  // and null entries give no genes, but every additional slot gets a presence entry).
  // The ring-flip limits go unchanged to the molecules' flipper lists.
  ComplexTransform(const std::shared_ptr<Molecule>& mainMolecule,
                   const std::shared_ptr<Molecule>& secondMolecule,
                   const std::vector<std::shared_ptr<Molecule>>* additionalMolecules,
                   int maxRingSize, int maxFlipDistance, bool initialPresence);

  // Torsions, ring flips and the enabled inverters and presence switches; 0 means there is
  // nothing to search.
  int countDegreesOfFreedom() const;

  std::vector<double> torsionAngles;  // radians
  std::vector<int> pyramidStates;
  std::vector<int> pyramidOrder;
  std::vector<int> stereoStates;
  std::vector<int> flipStates;
  std::vector<int> flipOrder;
  // Positions recorded by the decoder after each decoding (Å); empty until then.
  std::vector<Coordinate> referencePoints;
  std::vector<Transform> rigidTransforms;
  // Negative leaves that additional molecule out.
  std::vector<int> presence;
};

class ConfGenome : public MultiObjectiveGenome<std::vector<TolerantScore<double>>>,
                   public ComplexTransform,
                   public Niched,
                   public Restrained {
 public:
  struct deleter {
    void operator()(ConfGenome* genome) const { delete genome; }
  };
  using Pointer = std::shared_ptr<ConfGenome>;

  ConfGenome() = default;
  explicit ConfGenome(const ComplexTransform& transform) : ComplexTransform(transform) {}

  static Pointer create(const ComplexTransform& transform);
  // A copy of genes and bookkeeping; null for null.
  static Pointer clone(const Pointer& genome);
};

}  // namespace conformer::search
