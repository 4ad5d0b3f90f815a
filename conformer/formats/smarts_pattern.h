// SMARTS patterns as graphs of atom expressions joined by bond expressions.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "conformer/formats/graph_base.h"
#include "conformer/model/handle_order.h"

namespace conformer::model {
class Atom;
class Bond;
}  // namespace conformer::model

namespace conformer::formats {

using namespace conformer::model;

class AtomExpression;
class BondExpression;
class PatternCopier;

// Owns its vertices and edges; vertices and edges refer back by weak pointers only.
class SMARTSPattern : public GraphBase<AtomExpression, BondExpression> {
 public:
  struct deleter {
    void operator()(SMARTSPattern* p) const { delete p; }
  };
  static std::shared_ptr<SMARTSPattern> create();

  SMARTSPattern() = default;
  ~SMARTSPattern() override;
  SMARTSPattern(const SMARTSPattern&) = delete;
  SMARTSPattern& operator=(const SMARTSPattern&) = delete;

  void invalidateCaches() override;
  // Whether every vertex is reachable from the first without crossing an edge that holds
  // the no-bond primitive "."; cached until the graph changes.
  bool isConnected();
  // Twice the number of edges; cached until the graph changes.
  int countEdgeEntries();
  // Edges from the first vertex to each vertex (the largest size_t where none leads); cached
  // until the graph changes, since every search from an atom asks it again.
  const std::vector<std::size_t>& distancesFromFirst();

  // The text the pattern was read from; empty for nested and hand-built patterns.
  const std::string& getSmarts() const { return m_smarts; }
  void setSmarts(const std::string& text) { m_smarts = text; }

  // The pattern as SMARTS text from `start` (null: the first vertex); components are joined
  // by ".". Writes nothing for an empty pattern.
  std::ostream& write(std::ostream& out, const std::shared_ptr<AtomExpression>& start) const;

 private:
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  int m_edgeEntryCount = -1;
  int m_connected = -1;
  std::vector<std::size_t> m_firstDistances;
  bool m_firstDistancesKnown = false;
  std::string m_smarts;
};

std::ostream& operator<<(std::ostream& out, const SMARTSPattern& pattern);

// A deep copy that shares no object with `source`; null for null.
std::shared_ptr<SMARTSPattern> copySMARTSPattern(const std::shared_ptr<SMARTSPattern>& source);

// The same deep copy made by writing the pattern into a binary archive in memory and reading
// it back; empty for an empty pattern. The library's archive exceptions pass.
std::shared_ptr<SMARTSPattern> cloneSMARTSPattern(const std::shared_ptr<SMARTSPattern>& source);

// A node of an atom expression tree; the top node of a tree is a vertex of a pattern.
class AtomExpression : public VertexBase<AtomExpression, SMARTSPattern, BondExpression> {
 public:
  enum Kind : int {
    primitive = 0,
    recursive_smarts = 1,
    logicalnot = 2,
    high_and = 3,
    logicalor = 4,
    low_and = 5,
  };
  enum Primitive : int {
    any_atom = 0,
    mass = 1,
    aromatic_atom = 2,
    aliphatic_atom = 3,
    atomic_number = 4,
    hcount = 5,
    charge = 6,
    connectivity = 7,
    ring_connectivity = 8,
    degree = 9,
    implicit_H_count = 10,
    ring_membership = 11,
    ring_size = 12,
    valence = 13,
    chiorder = 14,
    chiclass = 15,
    hybridization = 16,
    clockwise = 17,
    anticlockwise = 18,
    heavy_connectivity = 19,
    pi_electrons = 20,
    heavy_element = 21,
    heavy_noncarbon = 22,
    organic_of_group = 23,
    element_of_group = 24,
    electronegative = 25,
  };
  using Ptr = std::shared_ptr<AtomExpression>;

  struct deleter {
    void operator()(AtomExpression* p) const { delete p; }
  };
  static Ptr create(int kind);
  static Ptr createPrimitive(int primitiveKind, int value);
  static Ptr createNot(const Ptr& operand);
  // Either operand may be null: the reader fills operator nodes after creating them.
  static Ptr createBinary(int kind, const Ptr& left, const Ptr& right);
  static Ptr createRecursive(const std::shared_ptr<SMARTSPattern>& nested, const Ptr& firstAtom);

  AtomExpression() = default;
  ~AtomExpression() override;
  AtomExpression(const AtomExpression&) = delete;
  AtomExpression& operator=(const AtomExpression&) = delete;

  // Also reaches the operands, except the nested pattern's atom of a recursive node.
  void setGraph(const std::shared_ptr<SMARTSPattern>& graph) override;

  // Whether the atom passes the expression; false for null. Fills the molecule's perception
  // caches and the nested patterns' caches on the way.
  bool evaluate(Atom* atom) const;
  // The same answer for a primitive node, with the atom's countMissingHydrogens() given by a
  // caller that keeps it while the molecule stands unchanged (-1: asked of the atom); other
  // nodes answer as evaluate does.
  bool evaluatePrimitive(Atom* atom, int missingHydrogens) const;
  // The expression as SMARTS text, without brackets.
  std::ostream& write(std::ostream& out) const;
  // Nodes of the tree; a recursive node counts one plus its pattern's edge entries.
  int getSize() const;

  int getKind() const { return m_kind; }
  int getPrimitive() const { return m_primitive; }
  int getValue() const { return m_values[2]; }
  void setValue(int value) { m_values[2] = value; }
  int getBranchCount() const { return m_values[1]; }
  void setBranchCount(int count) { m_values[1] = count; }
  // Position among the atoms of the text it was read from, from 0.
  int getNumber() const { return m_number; }
  void setNumber(int number) { m_number = number; }
  // The reaction role the atom's component must have; 1 is any.
  int getRole() const { return m_role; }
  void setRole(int role) { m_role = role; }
  const Ptr& getLeft() const { return m_left; }
  const Ptr& getRight() const { return m_right; }
  void setLeft(const Ptr& left) { m_left = left; }
  void setRight(const Ptr& right) { m_right = right; }
  const std::shared_ptr<SMARTSPattern>& getPattern() const { return m_pattern; }
  // The chirality class ("TH", …) of a chirality-class primitive.
  const std::string& getText() const { return m_text; }
  void setText(const std::string& text) { m_text = text; }

  // Ring closures opened at this atom: ring number → position in the partner list, whose
  // entry is the atom that closed the ring (empty while open).
  std::map<int, int>& getRingIndex() { return m_ringIndex; }
  std::vector<std::weak_ptr<AtomExpression>>& getRingPartners() { return m_ringPartners; }
  const std::map<int, int>& getRingIndex() const { return m_ringIndex; }
  const std::vector<std::weak_ptr<AtomExpression>>& getRingPartners() const {
    return m_ringPartners;
  }

 private:
  friend class PatternCopier;
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  int m_kind = primitive;
  int m_values[3] = {0, 0, 0};  // spare, branch count, value
  int m_number = 0;
  int m_role = 1;
  int m_primitive = 0;
  Ptr m_left;
  Ptr m_right;
  std::shared_ptr<SMARTSPattern> m_pattern;
  std::weak_ptr<AtomExpression> m_spareLinks[2];
  std::map<int, int> m_ringIndex;
  std::vector<std::weak_ptr<AtomExpression>> m_ringPartners;
  std::string m_text;
};

// A node of a bond expression tree; the top node of a tree is an edge of a pattern.
class BondExpression : public EdgeBase<SMARTSPattern, AtomExpression> {
 public:
  enum Kind : int {
    primitive = 0,
    high_and = 1,
    low_and = 2,
    logicalnot = 3,
    logicalor = 4,
  };
  enum Primitive : int {
    any_bond = 0,
    singlebond = 1,
    doublebond = 2,
    triplebond = 3,
    arombond = 4,
    bond_up = 5,
    bond_down = 6,
    bond_up_or_unspecified = 7,
    bond_down_or_unspecified = 8,
    any_ring_bond = 9,
    disconnection = 10,
  };
  using Ptr = std::shared_ptr<BondExpression>;
  using AtomPtr = std::shared_ptr<AtomExpression>;

  struct deleter {
    void operator()(BondExpression* p) const { delete p; }
  };
  static Ptr create(const AtomPtr& source, const AtomPtr& target, int kind);
  static Ptr createPrimitive(const AtomPtr& source, const AtomPtr& target, int primitiveKind,
                             int spare2);
  // Between the operand's ends, as far as they still exist.
  static Ptr createNot(const Ptr& operand);
  // Between the left operand's ends.
  static Ptr createBinary(int kind, const Ptr& left, const Ptr& right);

  BondExpression() = default;
  virtual ~BondExpression();
  BondExpression(const BondExpression&) = delete;
  BondExpression& operator=(const BondExpression&) = delete;

  // Whether the bond passes the expression; given no bond, only "." does.
  bool evaluate(Bond* bond) const;
  std::ostream& write(std::ostream& out) const;
  // Whether this node or one below it is the no-bond primitive ".".
  bool containsNoBond() const;

  // Replace one end; the edge maps of a graph holding the edge are not touched.
  void setSource(const std::weak_ptr<AtomExpression>& source) { m_source = source; }
  void setTarget(const std::weak_ptr<AtomExpression>& target) { m_target = target; }

  int getKind() const { return m_kind; }
  int getPrimitive() const { return m_primitive; }
  int getRole() const { return m_role; }
  void setRole(int role) { m_role = role; }
  const Ptr& getLeft() const { return m_left; }
  const Ptr& getRight() const { return m_right; }
  void setLeft(const Ptr& left) { m_left = left; }
  void setRight(const Ptr& right) { m_right = right; }
  // Whether this is the plain "~" that an omitted bond stands for.
  bool isPlainAnyBond() const { return m_kind == primitive && m_primitive == any_bond; }

 private:
  friend class PatternCopier;
  friend class boost::serialization::access;
  template <class Archive>
  void serialize(Archive& archive, unsigned int version);

  int m_primitive = 0;
  Ptr m_left;
  Ptr m_right;
  int m_spare1 = 0;
  int m_spare2 = 0;
  int m_kind = primitive;
  int m_role = 1;
};

}  // namespace conformer::formats
