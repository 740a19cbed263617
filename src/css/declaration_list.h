// DeclarationList: the declarations of one block, in order, packed.
//
// A block of shorthands holds many longhands of a few bytes of text each; as
// objects (a Declaration, its owning pointer in the list, and the rule's
// copy of that) they took about a hundred bytes apiece.  Packed, one costs
// its text and two or three bytes: the id and the text's length, then the
// text.  The bytes go into chunks (DeclarationChunk) in the list's memory
// resource (see model_memory.h), which grow by doubling; a rule built in
// the same arena takes the chunks over as they stand, its last one trimmed
// to the bytes used, so a block is never copied or moved as it grows.
//
// Reading gives DeclarationRef, the id and the value text of one entry,
// which views the chunk's bytes: valid while the list or rule lives.
#ifndef CSSFILTER_CSS_DECLARATION_LIST_H_
#define CSSFILTER_CSS_DECLARATION_LIST_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory_resource>
#include <string_view>

#include "css/declaration.h"
#include "css/property_registry.h"

namespace cssfilter::css {

class ModelArena;

// One declaration as a list or rule holds it.
class DeclarationRef {
 public:
  DeclarationRef() = default;
  DeclarationRef(PropertyId id, std::string_view value) : value_(value), id_(id) {}
  PropertyId id() const { return id_; }
  std::string_view value() const { return value_; }
  // Reads like the pointer to a declaration that it stands for.
  const DeclarationRef* operator->() const { return this; }

 private:
  std::string_view value_;
  PropertyId id_ = 0;
};

// A piece of packed declarations; the bytes follow the head.  An entry
// never spans two chunks.  An entry is the id in one byte (kPackedWide and two
// more bytes for an id outside 0 to 254), the text's length in one byte
// (kPackedWide and four more bytes from 255 on), then the text.
inline constexpr uint8_t kPackedWide = 0xFF;

struct DeclarationChunk {
  DeclarationChunk* next;
  uint32_t used;
  uint32_t capacity;
  char* bytes() { return reinterpret_cast<char*>(this + 1); }
  const char* bytes() const { return reinterpret_cast<const char*>(this + 1); }
};

// The declarations of a chain of chunks, for reading in order.
class DeclarationRange {
 public:
  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = DeclarationRef;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = DeclarationRef;

    iterator() = default;
    DeclarationRef operator*() const { return current_; }
    DeclarationRef operator->() const { return current_; }
    iterator& operator++() {
      if (--left_ != 0) {
        // The common entry: in the same chunk, with a one-byte id and a
        // one-byte length.
        const auto* at = reinterpret_cast<const uint8_t*>(chunk_->bytes()) + next_;
        if (next_ < chunk_->used && at[0] != kPackedWide && at[1] != kPackedWide) {
          const char* text = reinterpret_cast<const char*>(at + 2);
          current_ = DeclarationRef(at[0], std::string_view(text, at[1]));
          next_ += 2 + at[1];
        } else {
          load(next_);
        }
      }
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++*this;
      return before;
    }
    // Only for iterators of one range, which meet at its end.
    bool operator==(const iterator& other) const { return left_ == other.left_; }

   private:
    friend class DeclarationRange;
    iterator(const DeclarationChunk* chunk, size_t count) : chunk_(chunk), left_(count) {
      if (left_ != 0) load(0);
    }
    // Decodes the entry at offset of the current chunk, or at the start of
    // the next chunk that holds one.
    void load(uint32_t offset);

    const DeclarationChunk* chunk_ = nullptr;
    size_t left_ = 0;     // entries from the current one on; 0 at the end
    uint32_t next_ = 0;   // offset of the entry after the current one
    DeclarationRef current_;
  };

  DeclarationRange() = default;
  DeclarationRange(const DeclarationChunk* first, size_t count) : first_(first), count_(count) {}

  iterator begin() const { return iterator(first_, count_); }
  iterator end() const { return iterator(); }
  size_t size() const { return count_; }

  // Calls f(id, value) for every entry in order: the loop for walks over
  // long blocks, which keeps its place in registers.
  template <typename F>
  void forEach(F&& f) const {
    size_t left = count_;
    for (const DeclarationChunk* chunk = first_; left != 0; chunk = chunk->next) {
      const auto* at = reinterpret_cast<const uint8_t*>(chunk->bytes());
      const uint8_t* const end = at + chunk->used;
      while (at != end && left != 0) {
        if (at[0] != kPackedWide && at[1] != kPackedWide) {
          f(PropertyId{at[0]}, std::string_view(reinterpret_cast<const char*>(at + 2), at[1]));
          at += 2 + at[1];
        } else {
          const DeclarationRef entry = decodeAt(at);
          f(entry.id(), entry.value());
          at = reinterpret_cast<const uint8_t*>(entry.value().data() + entry.value().size());
        }
        --left;
      }
    }
  }
  // The entry at at, in any of its forms.
  static DeclarationRef decodeAt(const uint8_t* at);
  bool empty() const { return count_ == 0; }
  const DeclarationChunk* firstChunk() const { return first_; }

 private:
  const DeclarationChunk* first_ = nullptr;
  size_t count_ = 0;
};

class DeclarationList {
 public:
  // Chunks come from memory; null or the default resource means the heap,
  // any other resource must free nothing before it is destroyed (an
  // arena).
  explicit DeclarationList(std::pmr::memory_resource* memory = nullptr);
  DeclarationList(const DeclarationList&) = delete;
  DeclarationList& operator=(const DeclarationList&) = delete;
  ~DeclarationList();

  // Appends id with a copy of value, as it stands.
  void push_back(PropertyId id, std::string_view value) {
    // The common entry, a one-byte id and a one-byte length, into the room
    // the current chunk has: a shorthand appends several per declaration.
    if (current_ != nullptr && static_cast<uint16_t>(id) < kPackedWide &&
        value.size() < kPackedWide && current_->capacity - current_->used >= 2 + value.size()) {
      char* const out = current_->bytes() + current_->used;
      out[0] = static_cast<char>(id);
      out[1] = static_cast<char>(value.size());
      if (!value.empty()) std::memcpy(out + 2, value.data(), value.size());
      current_->used += static_cast<uint32_t>(2 + value.size());
      ++count_;
      return;
    }
    pushBackInNewRoom(id, value);
  }
  // Appends a copy of declaration's id and value; null appends nothing.
  void push_back(const Owned<Declaration>& declaration) {
    if (declaration) push_back(declaration->id(), declaration->value());
  }

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  DeclarationRange::iterator begin() const { return range().begin(); }
  DeclarationRange::iterator end() const { return range().end(); }
  DeclarationRange range() const { return DeclarationRange(first_, count_); }
  // Bytes that a copy of the entries takes in one chunk.
  size_t packedBytes() const;

  // Empties the list; its chunks are kept for the entries that follow.
  void clear();

  std::pmr::memory_resource* resource() const { return memory_; }
  // Hands the chunks that hold the entries to the caller and empties the
  // list, for a rule in the list's own arena: they live as long as it does.
  // The last of them is trimmed to its bytes where the arena allows.
  DeclarationRange releaseChunks();
  // Copies the entries into one chunk at place, of packedBytes() room after
  // its head, and gives them; the list keeps its own.
  DeclarationRange copyInto(void* place) const;

 private:
  // push_back() for any entry: in the current chunk or the next with room.
  void pushBackInNewRoom(PropertyId id, std::string_view value);
  DeclarationChunk* newChunk(size_t atLeast);
  // The first chunk with room for n more bytes, from the current one on.
  DeclarationChunk* roomFor(size_t n);

  std::pmr::memory_resource* memory_;
  bool inArena_;
  // memory_ as the style sheet arena whose last block can be trimmed, or
  // null: found once here rather than for every rule's chunks.
  ModelArena* trimmable_;
  DeclarationChunk* first_ = nullptr;
  DeclarationChunk* current_ = nullptr;  // where entries are added
  size_t count_ = 0;
  uint32_t nextCapacity_;
};

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_DECLARATION_LIST_H_
