// Where the objects of a style model live, and how they are released.
//
// A parsed style sheet holds tens of thousands of rules, selectors and
// declarations that all die together with it.  Allocating each from the heap
// and freeing each again costs more than the parse itself, so the parser
// builds them in the style sheet's arena (a ModelArena: it hands out memory
// by bumping a pointer and frees it all at once).  Objects
// that other code builds one by one (export, tests) still come from the
// heap.  The two kinds share one owning pointer type, Owned<T>, whose
// deleter knows which kind it holds: an arena object is only destroyed (its
// memory goes with the arena), a heap object is deleted.
//
// Which kind an object is follows from the memory resource it was asked to
// use: null or the default resource means the heap; any other resource must
// free nothing before it is itself destroyed (a monotonic resource), and
// must outlive every object built in it.
#ifndef CSSFILTER_CSS_MODEL_MEMORY_H_
#define CSSFILTER_CSS_MODEL_MEMORY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace cssfilter::css {

// A model class whose destructor does nothing for an object in an arena
// (all it holds lives in that arena as well), in itself and in every class
// derived from it, says so with
//   static constexpr bool kNothingToDestroyInArena = true;
// Its arena objects are then not destroyed one by one at all: a style sheet
// of tens of thousands of them would visit each just to call a destructor
// that has nothing to do.
template <typename T>
concept NothingToDestroyInArena = T::kNothingToDestroyInArena;

class ModelDelete {
 public:
  ModelDelete() = default;
  explicit ModelDelete(bool inArena) : inArena_(inArena) {}
  // True for an object built in an arena.
  bool inArena() const { return inArena_; }
  // A template, so that one deleter type serves a base pointer and a
  // derived one alike: an Owned<Derived> converts to an Owned<Base>.
  template <typename T>
  void operator()(T* object) const {
    if (!inArena_) {
      delete object;
    } else if constexpr (!NothingToDestroyInArena<T>) {
      object->~T();
    }
  }

 private:
  bool inArena_ = false;
};

// The owning pointer of the model: a unique_ptr with a ModelDelete, in the
// size of a plain pointer.  A sheet holds one per rule and one per selector;
// a deleter of its own would double that, so which kind the object is rides
// in the pointer's lowest bit, which a model object's alignment leaves
// clear.
template <typename T>
class Owned {
 public:
  Owned() noexcept = default;
  Owned(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor): as unique_ptr
  Owned(T* object, ModelDelete kind) noexcept : bits_(tagged(object, kind.inArena())) {}
  Owned(Owned&& other) noexcept : bits_(std::exchange(other.bits_, 0)) {}
  // An Owned<Derived> becomes an Owned<Base>, keeping its kind.
  template <typename U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Owned(Owned<U>&& other) noexcept  // NOLINT(google-explicit-constructor): as unique_ptr
      : bits_(tagged(static_cast<T*>(other.get()), other.get_deleter().inArena())) {
    other.forget();
  }
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) {
      reset();
      bits_ = std::exchange(other.bits_, 0);
    }
    return *this;
  }
  template <typename U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Owned& operator=(Owned<U>&& other) noexcept {
    reset();
    bits_ = tagged(static_cast<T*>(other.get()), other.get_deleter().inArena());
    other.forget();
    return *this;
  }
  Owned& operator=(std::nullptr_t) noexcept {
    reset();
    return *this;
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() { reset(); }

  T* get() const noexcept { return reinterpret_cast<T*>(bits_ & ~kArenaBit); }
  T* operator->() const noexcept { return get(); }
  T& operator*() const noexcept { return *get(); }
  explicit operator bool() const noexcept { return bits_ != 0; }
  ModelDelete get_deleter() const noexcept { return ModelDelete((bits_ & kArenaBit) != 0); }
  // Destroys the object (see ModelDelete) and holds nothing.
  void reset() noexcept {
    if (bits_ == 0) return;
    T* const object = get();
    const ModelDelete kind = get_deleter();
    bits_ = 0;
    kind(object);
  }

  friend bool operator==(const Owned& owned, std::nullptr_t) noexcept { return !owned; }

 private:
  template <typename U>
  friend class Owned;
  static constexpr uintptr_t kArenaBit = 1;
  static uintptr_t tagged(T* object, bool inArena) noexcept {
    static_assert(alignof(T) > kArenaBit, "the arena bit needs a clear low bit");
    const auto bits = reinterpret_cast<uintptr_t>(object);
    return bits == 0 ? 0 : bits | (inArena ? kArenaBit : 0);
  }
  // Lets go of the object without destroying it, once another Owned holds it.
  void forget() noexcept { bits_ = 0; }

  uintptr_t bits_ = 0;
};

// True when memory names an arena rather than the heap.
inline bool isArena(std::pmr::memory_resource* memory) {
  return memory != nullptr && memory != std::pmr::get_default_resource();
}

// Builds a T in memory (see above) and gives it with the matching deleter.
// T must be destroyed through a virtual destructor if it is ever held as a
// base, as the model's polymorphic classes are.
template <typename T, typename... Args>
Owned<T> makeOwned(std::pmr::memory_resource* memory, Args&&... args) {
  if (!isArena(memory)) return Owned<T>(new T(std::forward<Args>(args)...), ModelDelete(false));
  void* place = memory->allocate(sizeof(T), alignof(T));
  // The arena reclaims the memory with everything else if construction
  // throws; nothing is leaked.
  return Owned<T>(::new (place) T(std::forward<Args>(args)...), ModelDelete(true));
}

// The text of a model object that keeps one (a selector, a declaration).
// makeOwnedWithText places it right behind the object, in the same block:
// one request to the arena instead of two, and on the heap one block that
// goes with the object.  So the object needs neither a pointer to its text
// nor a note of who frees it, only the text's size: its text starts at
// its own address plus the size of its class (which is why the kinds of a
// selector or declaration add no members).  Such a class frees a heap
// block with an operator delete of its own (ModelTextBlock below).
class ModelText {
 public:
  const char* data() const { return text_; }
  size_t size() const { return size_; }

 private:
  template <typename T, typename... Args>
  friend Owned<T> makeOwnedWithText(std::pmr::memory_resource*,
                                    std::initializer_list<std::string_view>, Args&&...);
  ModelText(const char* text, size_t size) : text_(text), size_(size) {}

  const char* text_;
  size_t size_;
};

// The operator delete of a class whose objects makeOwnedWithText builds:
// the object and its text are one block from ::operator new on the heap.
struct ModelTextBlock {
  static void operator delete(void* block) { ::operator delete(block); }
};

// Builds a T as T(args..., text) in memory (see makeOwned), where text is
// the concatenation of parts, placed right behind the object.
template <typename T, typename... Args>
Owned<T> makeOwnedWithText(std::pmr::memory_resource* memory,
                           std::initializer_list<std::string_view> parts, Args&&... args) {
  size_t size = 0;
  for (const std::string_view part : parts) size += part.size();
  if (size > SIZE_MAX - sizeof(T)) throw std::bad_alloc();
  const bool inArena = isArena(memory);
  auto* const block = static_cast<char*>(inArena ? memory->allocate(sizeof(T) + size, alignof(T))
                                                 : ::operator new(sizeof(T) + size));
  char* out = block + sizeof(T);
  for (const std::string_view part : parts) {
    if (!part.empty()) std::memcpy(out, part.data(), part.size());
    out += part.size();
  }
  // The constructors do not throw, so the block never needs freeing here.
  static_assert(std::is_nothrow_constructible_v<T, Args..., ModelText>);
  return Owned<T>(::new (block) T(std::forward<Args>(args)..., ModelText(block + sizeof(T), size)),
                  ModelDelete(inArena));
}

}  // namespace cssfilter::css

#endif  // CSSFILTER_CSS_MODEL_MEMORY_H_
