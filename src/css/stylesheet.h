// Stylesheet: the ordered rules of one import or export call, with the cache
// of resolved styles.
//
// Style resolution merges, in rule order, the declarations of every rule
// that has a selector with exactly the given text; a later declaration of a
// property replaces an earlier one.  There is no specificity, no inheritance
// and no universal match ("*" names only the style "*").  An index from
// selector text to rules keeps a lookup proportional to the rules that carry
// the name, not to the whole sheet.  A rule that names several styles is
// merged once, and each of its styles takes that result: a list of many
// selectors over a long block costs the block once, not once per selector.
//
// The style sheet also owns the arena in which the parser builds its rules,
// selectors and declarations (see model_memory.h); rules built elsewhere
// come from the heap and are owned the same way.  The tables that grow with
// the sheet (the rules, the name index, the batch of new selectors) take
// their memory from the arena as well: its chunks stay mapped from one
// import to the next, where heap blocks of that size are given back to the
// system at the end of a call and faulted in afresh by the next one.
//
// The index takes the selectors of added rules in batches: addRule() notes
// each selector's text and hash, and the first query after it (or, when
// the sheet is to be queried, the rule that fills a batch) files them all,
// fetching each name's slot a few names ahead, so that filing a large sheet
// does not wait on a cache miss per selector.  Every query, const or not,
// may therefore write the index: a style sheet is used by one thread at a
// time.
#ifndef CSSFILTER_CSS_STYLESHEET_H_
#define CSSFILTER_CSS_STYLESHEET_H_

#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "css/model_arena.h"
#include "css/resolved_style.h"
#include "css/rule.h"
#include "css/rule_index.h"

namespace cssfilter::css {

class Stylesheet {
 public:
  Stylesheet() = default;
  Stylesheet(const Stylesheet&) = delete;
  Stylesheet& operator=(const Stylesheet&) = delete;
  virtual ~Stylesheet();

  // Appends rule; the style sheet owns it from then on.  Null is ignored.
  // Rules added after a name was resolved are not seen by that name's cached
  // style.
  void addRule(Owned<Rule> rule);

  // Makes room for about rules rules, so that filling the style sheet does
  // not grow its tables step by step.  Only a hint.  With names (up to that
  // many names in all, of which about likelyNames, at least one a rule, are
  // expected), the caller means to look names up: the index is sized for
  // them too, and the selectors of added rules are filed in bounded batches
  // as the rules come (see above), where otherwise they wait for the first
  // query, which a sheet that is only written out never makes.
  void reserve(size_t rules, size_t names = 0, size_t likelyNames = 0);

  const std::pmr::vector<Owned<Rule>>& rules() const { return rules_; }
  bool isEmpty() const { return rules_.empty(); }

  // The resolved style of name, built on first request and cached.  The
  // reference stays valid until the style sheet is destroyed.
  const ResolvedStyle& styleFor(std::string_view name);

  // Every declaration of every rule that applies to name, in rule order and
  // declaration order, duplicates included.  The rules keep ownership.
  std::vector<DeclarationRef> declarationsFor(std::string_view name) const;
  // The same for the text with that number (< nameCount()), written into
  // out, whose memory is reused.
  void declarationsFor(uint32_t number, std::vector<DeclarationRef>& out) const;

  // The number of a selector text that some rule carries: distinct texts
  // are numbered 0, 1, ... in the order they first appear.  kNoName for a
  // text that no rule carries.
  static constexpr uint32_t kNoName = RuleIndex::kNone;
  uint32_t nameNumber(std::string_view text) const { return nameIndex().numberOf(text); }
  // Number of distinct selector texts.
  size_t nameCount() const { return nameIndex().size(); }
  // The selector text with that number (< nameCount()).
  std::string_view nameText(uint32_t number) const { return nameIndex().textOf(number); }
  // The number of every non-null selector's text, in rule order and, within
  // a rule, selector order: a walk over the rules in that order finds each
  // selector's number here without a lookup.
  const std::vector<uint32_t>& selectorNumbers() const {
    fileNewSelectors();
    return selectorNumbers_;
  }
  // The style of the text with that number (< nameCount()) as styleFor()
  // gives it, but not cached: built into one buffer that the next call
  // reuses, so the reference is valid only until then.  For a caller that
  // asks for each name once, as the importer does; a style that is cached
  // already is given from the cache.  Its values are styleFor()'s, but its
  // entries() may stand in the order their properties first appear rather
  // than by id: a caller that reads it by id (value(), has()) never needs
  // the order, and the importer would pay for ordering every name's style
  // for nothing.
  const ResolvedStyle& transientStyleFor(uint32_t number);

  // Calls f(index) for the index in rules() of every rule that carries the
  // text with that number (< nameCount()), in rule order.
  template <typename F>
  void forEachRuleOf(uint32_t number, F&& f) const {
    nameIndex().forEachRule(number, std::forward<F>(f));
  }

  // True when a rule names more than one style: what its declarations give
  // is then worth working out once for all of them (see mergeInto()).
  static bool isShared(const Rule& rule) { return rule.selectors().size() > 1; }

  // The arena for objects that live exactly as long as this style sheet;
  // it frees nothing before the style sheet is destroyed.
  std::pmr::memory_resource* arena() { return &arena_; }

 private:
  // Declared first, so that it is released after every object built in it.
  ModelArena arena_;
  std::pmr::vector<Owned<Rule>> rules_{&arena_};
  // A new style for name, merged from the rules of its number (none for
  // RuleIndex::kNone).
  Owned<ResolvedStyle> resolve(std::string_view name, uint32_t number);
  // Merges the rules of a name number into style, which was reset; its
  // merge is left unfinished (see ResolvedStyle::put()), so its entries
  // are not ordered by id.
  void mergeInto(uint32_t number, ResolvedStyle& style);
  // What the declarations of the shared rule with that index give on their
  // own, last declaration of each property winning, one entry per property
  // in the order they first appear; merged once and kept, so that each of
  // the rule's names takes a copy of at most one entry per property instead
  // of walking every declaration.
  std::span<const ResolvedStyle::Entry> entriesOfSharedRule(uint32_t index);

  // A selector of an added rule that the index has not filed yet.  The
  // text is noted as well as the selector would give it: filing a new name
  // then reads nothing of the selector, written a batch of rules ago.
  struct NewSelector {
    std::string_view text;
    uint32_t hash;
    uint32_t rule;
  };
  // The most selectors noted before they are filed: enough for the fetches
  // ahead (a few names) to pay on all but a few per batch, little room next
  // to the sheet's own.
  static constexpr size_t kSelectorBatch = 64;
  // Files the new selectors in the index, in rule and selector order.
  void fileNewSelectors() const;
  const RuleIndex& nameIndex() const {
    fileNewSelectors();
    return rulesByName_;
  }

  // Views the selector texts, which live as long as their rules.  Written
  // by queries (see above), hence mutable.
  mutable RuleIndex rulesByName_{&arena_};
  mutable std::vector<uint32_t> selectorNumbers_;
  mutable std::pmr::vector<NewSelector> newSelectors_{&arena_};
  bool fileInBatches_ = false;  // see reserve()
  // The resolved-style cache: by name number for names that rules carry
  // (null until resolved), by text for the others.  Keys view the styles'
  // own names.
  std::vector<Owned<ResolvedStyle>> cacheByNumber_;
  // For resolve(): the merge, copied exactly into the cached style.
  ResolvedStyle scratchStyle_{std::string_view(), std::pmr::get_default_resource()};
  // By rule index, the entries of the shared rules merged so far (in the
  // arena; empty until merged).
  std::vector<std::span<const ResolvedStyle::Entry>> sharedRuleEntries_;
  std::vector<bool> sharedRuleMerged_;
  // For entriesOfSharedRule().
  ResolvedStyle ruleScratch_{std::string_view(), std::pmr::get_default_resource()};
  ResolvedStyle transient_{std::string_view(), std::pmr::get_default_resource()};
  std::unordered_map<std::string_view, Owned<ResolvedStyle>> cacheByText_;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_STYLESHEET_H_
