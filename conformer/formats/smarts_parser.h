// The SMARTS reader: text in the program's dialect to a pattern graph.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "conformer/formats/smarts_pattern.h"

namespace conformer::formats {

struct SmartsItem;
struct SmartsSyntax;

// One reader state reads any number of texts in turn; each parse starts afresh. The reader
// never prints: the reasons of a failure are in getMessages until the next parse.
class SmartsParser {
 public:
  SmartsParser();

  void clear();
  // Null on any error. `stop`, when given, receives where the grammar stopped (the length of
  // the text on success). The pattern stays shared with the state until the next parse.
  std::shared_ptr<SMARTSPattern> parse(std::string_view text, std::size_t* stop = nullptr);
  bool tryParse(std::string_view text, std::size_t* stop = nullptr);

  const std::vector<std::string>& getMessages() const { return m_messages; }
  // The atoms in text order; an atom's position here is its number.
  const std::vector<AtomExpression::Ptr>& getAtoms() const { return m_atoms; }
  const std::shared_ptr<SMARTSPattern>& getPattern() const { return m_pattern; }

 private:
  bool walk(const SmartsSyntax& syntax);
  AtomExpression::Ptr buildAtom(const std::vector<SmartsItem>& items);
  BondExpression::Ptr buildBond(const std::vector<SmartsItem>& items);
  void addAtom(const AtomExpression::Ptr& atom);
  bool closeRing(int n);

  std::shared_ptr<SMARTSPattern> m_pattern;
  std::map<int, AtomExpression::Ptr> m_ringAtoms;
  std::map<int, BondExpression::Ptr> m_ringBonds;
  AtomExpression::Ptr m_current;
  std::vector<AtomExpression::Ptr> m_atoms;
  BondExpression::Ptr m_pendingBond;
  std::vector<AtomExpression::Ptr> m_branches;
  std::string m_text;
  bool m_ok = true;
  std::vector<std::string> m_messages;
};

std::shared_ptr<SMARTSPattern> parseSmarts(SmartsParser& parser, const std::string& text,
                                           std::size_t* stop = nullptr);
// With a temporary state: the messages are lost.
std::shared_ptr<SMARTSPattern> parseSmarts(const char* text);

}  // namespace conformer::formats
