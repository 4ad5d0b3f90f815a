// Compact descriptions of SMARTS expression trees and patterns for the SMARTS tests.
#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "conformer/formats/smarts_parser.h"
#include "conformer/formats/smarts_pattern.h"

namespace conformer::formats::testing {

// A primitive as "code:value" ("15:0@TH" with a chirality class), operators as
// "!x", "&(x,y)", ",(x,y)", ";(x,y)", a recursive node as "$(n atoms)".
inline std::string describe(const AtomExpression* e) {
  if (!e) return "null";
  switch (e->getKind()) {
    case AtomExpression::primitive:
      return std::to_string(e->getPrimitive()) + ":" + std::to_string(e->getValue()) +
             (e->getText().empty() ? "" : "@" + e->getText());
    case AtomExpression::recursive_smarts:
      return "$(" + std::to_string(e->getPattern() ? e->getPattern()->getVertices().size() : 0) +
             ")";
    case AtomExpression::logicalnot:
      return "!" + describe(e->getLeft().get());
    default: {
      const char* op = e->getKind() == AtomExpression::high_and    ? "&"
                       : e->getKind() == AtomExpression::logicalor ? ","
                                                                   : ";";
      return std::string(op) + "(" + describe(e->getLeft().get()) + "," +
             describe(e->getRight().get()) + ")";
    }
  }
}

inline std::string describe(const BondExpression* e) {
  if (!e) return "null";
  switch (e->getKind()) {
    case BondExpression::primitive:
      return "b" + std::to_string(e->getPrimitive());
    case BondExpression::logicalnot:
      return "!" + describe(e->getLeft().get());
    default: {
      const char* op = e->getKind() == BondExpression::high_and    ? "&"
                       : e->getKind() == BondExpression::logicalor ? ","
                                                                   : ";";
      return std::string(op) + "(" + describe(e->getLeft().get()) + "," +
             describe(e->getRight().get()) + ")";
    }
  }
}

// The atoms in vertex order, then every edge once as "i-j:bond" with i < j, sorted.
inline std::string describe(const SMARTSPattern& p) {
  std::string out;
  for (const auto& v : p.getVertices()) out += (out.empty() ? "" : " ") + describe(v.get());
  std::vector<std::string> edges;
  for (std::size_t i = 0; i < p.getAdjacency().size(); ++i)
    for (const auto& [other, edge] : p.getAdjacency()[i])
      if (static_cast<std::size_t>(other->getIndex()) > i)
        edges.push_back(std::to_string(i) + "-" + std::to_string(other->getIndex()) + ":" +
                        describe(edge.get()));
  std::sort(edges.begin(), edges.end());
  for (const std::string& e : edges) out += " " + e;
  return out;
}

// The same up to the order of the vertices: atom descriptions and edges named by the
// descriptions of their ends, each list sorted.
inline std::string describeUpToLayout(const SMARTSPattern& p) {
  std::vector<std::string> atoms, edges;
  for (const auto& v : p.getVertices()) atoms.push_back(describe(v.get()));
  for (std::size_t i = 0; i < p.getAdjacency().size(); ++i)
    for (const auto& [other, edge] : p.getAdjacency()[i])
      if (static_cast<std::size_t>(other->getIndex()) > i) {
        std::string a = atoms[i], b = atoms[static_cast<std::size_t>(other->getIndex())];
        if (b < a) std::swap(a, b);
        edges.push_back(a + "~" + b + ":" + describe(edge.get()));
      }
  std::sort(atoms.begin(), atoms.end());
  std::sort(edges.begin(), edges.end());
  std::string out;
  for (const std::string& a : atoms) out += a + " ";
  out += "|";
  for (const std::string& e : edges) out += " " + e;
  return out;
}

}  // namespace conformer::formats::testing
