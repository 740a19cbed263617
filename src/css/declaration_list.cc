/*
 * Encodes and decodes packed entries and manages the chain of chunks that holds them. Appending
 * goes on at current_: chunks before it are finished, chunks after it are spares whose used counts
 * may be stale, so readers must stop by the entry count or at current_. Clearing rewinds current_
 * to the first chunk, and releasing cuts the chain behind it.
 */
#include "css/declaration_list.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "css/model_arena.h"
#include "css/model_memory.h"

namespace cssfilter::css {

namespace {

// Must agree with putEntry() byte for byte, since the caller advances used by this result. Id 300
// with 10 bytes of text takes 3 + 1 + 10 = 14; id 12 with 255 bytes takes 1 + 5 + 255 = 261.
size_t entryBytes(PropertyId id, size_t length) {
  const size_t idBytes = id >= 0 && id < kPackedWide ? 1 : 3;
  const size_t lengthBytes = length < kPackedWide ? 1 : 5;
  return idBytes + lengthBytes + length;
}

char* putEntry(char* out, PropertyId id, std::string_view text) {
  if (id >= 0 && id < kPackedWide) {
    *out++ = static_cast<char>(id);
  } else {
    *out++ = static_cast<char>(kPackedWide);
    const int16_t wide = id;
    // Entries are packed without padding, so wide fields may be unaligned and go through memcpy,
    // here and in decodeAt().
    std::memcpy(out, &wide, sizeof wide);
    out += sizeof wide;
  }
  if (text.size() < kPackedWide) {
    *out++ = static_cast<char>(text.size());
  } else {
    *out++ = static_cast<char>(kPackedWide);
    const auto length = static_cast<uint32_t>(text.size());
    std::memcpy(out, &length, sizeof length);
    out += sizeof length;
  }
  if (!text.empty()) std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// Chunks start small, since most blocks hold a few declarations, and
// double up to a size where the head no longer matters.  A heap list is
// mostly one made for a single rule (export): its first chunk takes a
// whole rule's worth.
constexpr uint32_t kFirstArenaChunk = 64;
constexpr uint32_t kFirstHeapChunk = 256;
constexpr uint32_t kLargestGrowth = 64 * 1024;

}  // namespace

DeclarationRef DeclarationRange::decodeAt(const uint8_t* at) {
  PropertyId id;
  if (*at != kPackedWide) {
    id = *at++;
  } else {
    int16_t wide;
    std::memcpy(&wide, at + 1, sizeof wide);
    id = wide;
    at += 1 + sizeof wide;
  }
  uint32_t length;
  if (*at != kPackedWide) {
    length = *at++;
  } else {
    std::memcpy(&length, at + 1, sizeof length);
    at += 1 + sizeof length;
  }
  return DeclarationRef(id, std::string_view(reinterpret_cast<const char*>(at), length));
}

// Needs an entry still to come, or the walk would run off the chain. A chunk can be empty: after
// clear(), an entry too large for the first chunk goes into a later one.
void DeclarationRange::iterator::load(uint32_t offset) {
  while (offset >= chunk_->used) {
    chunk_ = chunk_->next;
    offset = 0;
  }
  current_ = decodeAt(reinterpret_cast<const uint8_t*>(chunk_->bytes()) + offset);
  const std::string_view text = current_.value();
  // Measured from the end of the text, which is right for short and wide heads alike.
  next_ = static_cast<uint32_t>(text.data() + text.size() - chunk_->bytes());
}

// memory_ stays null for the heap, and the other members are derived from it, so it must be
// initialized first.
DeclarationList::DeclarationList(std::pmr::memory_resource* memory)
    : memory_(isArena(memory) ? memory : nullptr),
      inArena_(memory_ != nullptr),
      trimmable_(dynamic_cast<ModelArena*>(memory_)),
      nextCapacity_(inArena_ ? kFirstArenaChunk : kFirstHeapChunk) {}

DeclarationList::~DeclarationList() {
  if (inArena_) return;
  // Follows the chain to its end rather than to current_, so spare chunks are freed too.
  for (DeclarationChunk* chunk = first_; chunk != nullptr;) {
    DeclarationChunk* const next = chunk->next;
    ::operator delete(chunk);
    chunk = next;
  }
}

DeclarationChunk* DeclarationList::newChunk(size_t atLeast) {
  if (atLeast > UINT32_MAX - sizeof(DeclarationChunk)) throw std::bad_alloc();
  // An oversized entry gets a chunk of its own size, while the doubling goes on independently of
  // it.
  const auto capacity = static_cast<uint32_t>(std::max<size_t>(nextCapacity_, atLeast));
  if (nextCapacity_ < kLargestGrowth) nextCapacity_ *= 2;
  const size_t bytes = sizeof(DeclarationChunk) + capacity;
  void* const place = inArena_ ? memory_->allocate(bytes, alignof(DeclarationChunk))
                               : ::operator new(bytes);
  return ::new (place) DeclarationChunk{nullptr, 0, capacity};
}

DeclarationChunk* DeclarationList::roomFor(size_t n) {
  // Chunks past the current one are left from entries cleared away; they
  // are filled again before new ones are made.
  while (current_ != nullptr && current_->capacity - current_->used < n &&
         current_->next != nullptr) {
    current_ = current_->next;
    // A spare still carries the count from before clear().
    current_->used = 0;
  }
  if (current_ != nullptr && current_->capacity - current_->used >= n) return current_;
  DeclarationChunk* const chunk = newChunk(n);
  if (current_ == nullptr) {
    first_ = chunk;
  } else {
    current_->next = chunk;
  }
  current_ = chunk;
  return chunk;
}

void DeclarationList::pushBackInNewRoom(PropertyId id, std::string_view value) {
  // An entry's head takes at most 3 + 5 = 8 bytes, so the full size still fits in 32 bits.
  if (value.size() > UINT32_MAX - 8) throw std::bad_alloc();
  const size_t n = entryBytes(id, value.size());
  DeclarationChunk* const chunk = roomFor(n);
  putEntry(chunk->bytes() + chunk->used, id, value);
  chunk->used += static_cast<uint32_t>(n);
  ++count_;
}

size_t DeclarationList::packedBytes() const {
  if (count_ == 0) return 0;
  size_t bytes = 0;
  for (const DeclarationChunk* chunk = first_;; chunk = chunk->next) {
    bytes += chunk->used;
    if (chunk == current_) return bytes;
  }
}

void DeclarationList::clear() {
  count_ = 0;
  current_ = first_;
  if (first_ != nullptr) first_->used = 0;
}

DeclarationRange DeclarationList::releaseChunks() {
  // Past this test current_ is not null, which the code below relies on.
  if (count_ == 0) {
    clear();
    return DeclarationRange();
  }
  DeclarationChunk* const first = first_;
  DeclarationChunk* const last = current_;
  const size_t count = count_;
  // The chunks after the last one used stay for the next entries.
  first_ = last->next;
  last->next = nullptr;
  current_ = first_;
  count_ = 0;
  if (first_ != nullptr) first_->used = 0;
  nextCapacity_ = kFirstArenaChunk;
  if (trimmable_ != nullptr) {
    // The capacity shrinks only when the arena took the tail back.
    if (trimmable_->giveBackTail(last->bytes() + last->used, last->bytes() + last->capacity))
      last->capacity = last->used;
  }
  return DeclarationRange(first, count);
}

// The place must be aligned for a DeclarationChunk.
DeclarationRange DeclarationList::copyInto(void* place) const {
  auto* const chunk = ::new (place) DeclarationChunk{nullptr, 0, 0};
  char* out = chunk->bytes();
  if (count_ != 0) {
    for (const DeclarationChunk* from = first_;; from = from->next) {
      if (from->used != 0) std::memcpy(out, from->bytes(), from->used);
      out += from->used;
      if (from == current_) break;
    }
  }
  chunk->used = static_cast<uint32_t>(out - chunk->bytes());
  chunk->capacity = chunk->used;
  return DeclarationRange(chunk, count_);
}

}  // namespace cssfilter::css
