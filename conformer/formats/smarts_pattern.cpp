#include "conformer/formats/smarts_pattern.h"

#include <deque>
#include <limits>
#include <set>
#include <unordered_map>

namespace conformer::formats {

SMARTSPattern::~SMARTSPattern() = default;

std::shared_ptr<SMARTSPattern> SMARTSPattern::create() {
  return std::shared_ptr<SMARTSPattern>(new SMARTSPattern, deleter());
}

void SMARTSPattern::invalidateCaches() {
  // -1 means not yet worked out; every added vertex or edge comes here.
  m_edgeEntryCount = -1;
  m_connected = -1;
  m_firstDistancesKnown = false;
}

const std::vector<std::size_t>& SMARTSPattern::distancesFromFirst() {
  if (m_firstDistancesKnown) return m_firstDistances;
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  m_firstDistances.assign(m_vertices.size(), kNone);
  if (!m_vertices.empty()) {
    // Breadth first over every edge, as the matcher's own walk over the pattern goes.
    std::vector<std::size_t> queue{0};
    m_firstDistances[0] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::size_t i = queue[head];
      for (const auto& [vertex, edge] : getAdjacency()[i]) {
        (void)edge;
        if (!vertex || !holds(vertex)) continue;
        const auto j = static_cast<std::size_t>(vertex->getIndex());
        if (m_firstDistances[j] != kNone) continue;
        m_firstDistances[j] = m_firstDistances[i] + 1;
        queue.push_back(j);
      }
    }
  }
  m_firstDistancesKnown = true;
  return m_firstDistances;
}

bool SMARTSPattern::isConnected() {
  // No vertex or one vertex is trivially one component.
  if (m_vertices.size() < 2) return true;
  if (m_connected >= 0) return m_connected == 1;
  std::vector<bool> visited(m_vertices.size(), false);
  // Breadth-first from the first vertex: connected when the walk reaches every vertex.
  std::deque<AtomExpression::Ptr> queue{m_vertices.front()};
  visited[0] = true;
  std::size_t count = 1;
  while (!queue.empty()) {
    const AtomExpression::Ptr v = queue.front();
    queue.pop_front();
    for (const auto& weak : v->getNeighbours()) {
      const AtomExpression::Ptr n = weak.lock();
      if (!n || !holds(n) || visited[static_cast<std::size_t>(n->getIndex())]) continue;
      const std::shared_ptr<BondExpression> edge = getEdge(v, n);
      // Atoms joined only by a disconnection ('.') are in different components.
      if (edge && edge->containsNoBond()) continue;
      visited[static_cast<std::size_t>(n->getIndex())] = true;
      ++count;
      queue.push_back(n);
    }
  }
  m_connected = count == m_vertices.size() ? 1 : 0;
  return m_connected == 1;
}

int SMARTSPattern::countEdgeEntries() {
  if (m_edgeEntryCount >= 0) return m_edgeEntryCount;
  std::size_t count = 0;
  // Entries, not bonds: each edge stands in both its ends' maps.
  for (const EdgeMap& edges : m_adjacency) count += edges.size();
  m_edgeEntryCount = static_cast<int>(count);
  return m_edgeEntryCount;
}

AtomExpression::~AtomExpression() = default;

AtomExpression::Ptr AtomExpression::create(int kind) {
  Ptr p(new AtomExpression, deleter());
  p->m_kind = kind;
  return p;
}

AtomExpression::Ptr AtomExpression::createPrimitive(int primitiveKind, int value) {
  Ptr p = create(primitive);
  p->m_primitive = primitiveKind;
  p->m_values[2] = value;
  return p;
}

AtomExpression::Ptr AtomExpression::createNot(const Ptr& operand) {
  Ptr p = create(logicalnot);
  p->m_left = operand;
  return p;
}

AtomExpression::Ptr AtomExpression::createBinary(int kind, const Ptr& left, const Ptr& right) {
  Ptr p = create(kind);
  p->m_left = left;
  p->m_right = right;
  return p;
}

AtomExpression::Ptr AtomExpression::createRecursive(const std::shared_ptr<SMARTSPattern>& nested,
                                                    const Ptr& firstAtom) {
  Ptr p = create(recursive_smarts);
  p->m_pattern = nested;
  p->m_left = firstAtom;
  return p;
}

void AtomExpression::setGraph(const std::shared_ptr<SMARTSPattern>& graph) {
  VertexBase::setGraph(graph);
  // The operand of a recursive node is an atom of the nested pattern and keeps that graph.
  if (m_kind == recursive_smarts || !m_left) return;
  m_left->setGraph(graph);
  if (m_right) m_right->setGraph(graph);
}

int AtomExpression::getSize() const {
  if (m_kind == recursive_smarts) return 1 + (m_pattern ? m_pattern->countEdgeEntries() : 0);
  return 1 + (m_left ? m_left->getSize() : 0) + (m_right ? m_right->getSize() : 0);
}

BondExpression::~BondExpression() = default;

BondExpression::Ptr BondExpression::create(const AtomPtr& source, const AtomPtr& target, int kind) {
  Ptr p(new BondExpression, deleter());
  p->m_source = source;
  p->m_target = target;
  p->m_kind = kind;
  return p;
}

BondExpression::Ptr BondExpression::createPrimitive(const AtomPtr& source, const AtomPtr& target,
                                                    int primitiveKind, int spare2) {
  Ptr p = create(source, target, primitive);
  p->m_primitive = primitiveKind;
  p->m_spare2 = spare2;
  return p;
}

BondExpression::Ptr BondExpression::createNot(const Ptr& operand) {
  // A not or binary node takes its operand's ends, so every node of a bond's tree knows its atoms.
  Ptr p = operand ? create(operand->getSource(), operand->getTarget(), logicalnot)
                  : create(nullptr, nullptr, logicalnot);
  p->m_left = operand;
  return p;
}

BondExpression::Ptr BondExpression::createBinary(int kind, const Ptr& left, const Ptr& right) {
  Ptr p =
      left ? create(left->getSource(), left->getTarget(), kind) : create(nullptr, nullptr, kind);
  p->m_left = left;
  p->m_right = right;
  return p;
}

bool BondExpression::containsNoBond() const {
  // A disconnection anywhere in the tree counts, whatever operator holds it.
  if (m_kind == primitive) return m_primitive == disconnection;
  return (m_left && m_left->containsNoBond()) || (m_right && m_right->containsNoBond());
}

namespace {

using VertexMap = std::unordered_map<const AtomExpression*, AtomExpression::Ptr>;

AtomExpression::Ptr mapped(const VertexMap& vertices, const AtomExpression::Ptr& old) {
  if (!old) return nullptr;
  const auto found = vertices.find(old.get());
  return found == vertices.end() ? nullptr : found->second;
}

}  // namespace

class PatternCopier {
 public:
  VertexMap vertices;

  AtomExpression::Ptr atom(const AtomExpression::Ptr& old) {
    if (!old) return nullptr;
    AtomExpression::Ptr p = AtomExpression::create(old->m_kind);
    for (int k = 0; k < 3; ++k) p->m_values[k] = old->m_values[k];
    p->m_number = old->m_number;
    p->m_role = old->m_role;
    p->m_primitive = old->m_primitive;
    p->m_text = old->m_text;
    p->m_ringIndex = old->m_ringIndex;
    if (old->m_kind == AtomExpression::recursive_smarts) {
      p->m_pattern = copySMARTSPattern(old->m_pattern);
      // The recursive operand is an atom of the nested pattern: take its copy from the copied
      // pattern by index.
      if (p->m_pattern && old->m_left && old->m_left->getIndex() >= 0 &&
          static_cast<std::size_t>(old->m_left->getIndex()) < p->m_pattern->getVertices().size())
        p->m_left = p->m_pattern->getVertices()[static_cast<std::size_t>(old->m_left->getIndex())];
    } else {
      p->m_left = atom(old->m_left);
      p->m_right = atom(old->m_right);
    }
    return p;
  }

  BondExpression::Ptr bond(const BondExpression::Ptr& old) {
    if (!old) return nullptr;
    // The ends are the copies of the old ends, from the map the vertex pass filled.
    BondExpression::Ptr p = BondExpression::create(mapped(vertices, old->getSource()),
                                                   mapped(vertices, old->getTarget()), old->m_kind);
    p->m_primitive = old->m_primitive;
    p->m_spare1 = old->m_spare1;
    p->m_spare2 = old->m_spare2;
    p->m_role = old->m_role;
    p->m_left = bond(old->m_left);
    p->m_right = bond(old->m_right);
    return p;
  }
};

// The copy is built node by node; the archive form that the saved search state needs comes
// with that state's serialisation.
std::shared_ptr<SMARTSPattern> copySMARTSPattern(const std::shared_ptr<SMARTSPattern>& source) {
  if (!source) return nullptr;
  PatternCopier copier;
  std::shared_ptr<SMARTSPattern> copy = SMARTSPattern::create();
  copy->setSmarts(source->getSmarts());
  // Every vertex first, so that each edge finds both its ends in the map.
  for (const AtomExpression::Ptr& v : source->getVertices()) {
    AtomExpression::Ptr p = copier.atom(v);
    copy->addVertex(p);
    copier.vertices[v.get()] = p;
  }
  for (const AtomExpression::Ptr& v : source->getVertices()) {
    const AtomExpression::Ptr& p = copier.vertices[v.get()];
    p->setGraph(copy);
    // Ring partners name other vertices, so they are mapped in this second pass.
    for (const auto& partner : v->getRingPartners())
      p->getRingPartners().push_back(mapped(copier.vertices, partner.lock()));
  }
  // Each edge stands in two maps; copy it once.
  std::set<const BondExpression*> done;
  for (const SMARTSPattern::EdgeMap& edges : source->getAdjacency())
    for (const auto& entry : edges)
      if (done.insert(entry.second.get()).second) copy->addEdge(copier.bond(entry.second));
  return copy;
}

}  // namespace conformer::formats
