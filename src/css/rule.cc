#include "css/rule.h"

#include <memory>
#include <new>
#include <utility>

namespace cssfilter::css {
namespace {

constexpr size_t roundUp(size_t n, size_t alignment) {
  return (n + alignment - 1) / alignment * alignment;
}

// Where the parts of a rule's block start, for n selectors and a copy of
// the declarations of declarationBytes (a chunk, head included).
struct RuleBlock {
  static constexpr size_t kSelectorsAt = roundUp(sizeof(Rule), alignof(Owned<Selector>));
  size_t declarationsAt;
  size_t bytes;
  RuleBlock(size_t n, size_t declarationBytes)
      : declarationsAt(roundUp(kSelectorsAt + n * sizeof(Owned<Selector>),
                               alignof(DeclarationChunk))),
        bytes(declarationsAt + declarationBytes) {}
};
static_assert(alignof(Rule) >= alignof(Owned<Selector>) &&
              alignof(Rule) >= alignof(DeclarationChunk));

template <typename List>
bool allInArena(const List* list) {
  if (list == nullptr) return true;
  for (const auto& element : *list) {
    if (element && !element.get_deleter().inArena()) return false;
  }
  return true;
}

// Moves the elements of list (if any) to the array at place and empties it.
template <typename T, typename List>
T* moveInto(void* place, List* list) {
  T* const first = static_cast<T*>(place);
  if (list == nullptr) return first;
  T* out = first;
  for (auto& element : *list) ::new (out++) T(std::move(element));
  list->clear();
  return first;
}

}  // namespace

Rule::~Rule() { std::destroy_n(selectors_, selectorCount_); }

Owned<Rule> Rule::create(std::pmr::memory_resource* memory, SelectorList* selectors,
                         DeclarationList* declarations) {
  const size_t n = selectors != nullptr ? selectors->size() : 0;
  const bool inArena = isArena(memory) && allInArena(selectors);
  // A long selector list in the rule's own arena hands over its storage
  // instead of being copied: a rule of a thousand selectors would hold
  // them twice until the end of the call.  The storage goes to a list
  // object in the arena, which is never destroyed (neither is the rule,
  // nor are its selectors: see kNothingToDestroyInArena), and the caller's
  // list is left without capacity.
  const bool takeSelectors = inArena && n >= kSelectorsHandedOver &&
                             selectors->get_allocator().resource() == memory;
  void* const keeper =
      takeSelectors ? memory->allocate(sizeof(SelectorList), alignof(SelectorList)) : nullptr;
  // A list in the rule's own arena hands its chunks over; they are trimmed
  // first, while they may still be the arena's last block.  Any other list
  // is copied into the rule's block.
  const bool takeChunks = inArena && declarations != nullptr && declarations->resource() == memory;
  DeclarationRange taken;
  if (takeChunks) taken = declarations->releaseChunks();
  const bool copy = !takeChunks && declarations != nullptr && !declarations->empty();
  const RuleBlock block(takeSelectors ? 0 : n,
                        copy ? sizeof(DeclarationChunk) + declarations->packedBytes() : 0);
  // Nothing below throws once the block is there, so nothing can leak.
  auto* const base = static_cast<char*>(inArena ? memory->allocate(block.bytes, alignof(Rule))
                                                : ::operator new(block.bytes));
  Owned<Selector>* s = nullptr;
  if (takeSelectors) {
    s = (::new (keeper) SelectorList(std::move(*selectors)))->data();
    selectors->clear();  // what a move leaves is unspecified beyond validity
  } else {
    s = moveInto<Owned<Selector>>(base + RuleBlock::kSelectorsAt, selectors);
  }
  if (copy) {
    taken = declarations->copyInto(base + block.declarationsAt);
    declarations->clear();
  }
  return Owned<Rule>(::new (base) Rule(s, n, taken), ModelDelete(inArena));
}

}  // namespace cssfilter::css
