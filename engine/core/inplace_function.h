// A std::function that never allocates: the callable lives inside the object.
// Tween callbacks and sequence bodies are created every hop, so they must not
// touch the heap; a capture that does not fit fails to compile.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48>
class InplaceFunction;

// Erases the callable's type by hand. The constructor builds it in storage_ and points ops_ at a
// static table made for that type, and later calls, copies, moves and destruction go through the
// table. A null ops_ means storage_ holds no live object.
template <class R, class... Args, std::size_t Capacity>
class InplaceFunction<R(Args...), Capacity> {
 public:
  InplaceFunction() = default;
  InplaceFunction(std::nullptr_t) {}

  // The enable_if shuts out InplaceFunction itself. Without it a non-const one would match this
  // template better than the copy constructor, and the wrapper would try to store itself.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, InplaceFunction>>>
  InplaceFunction(F&& f) {  // NOLINT(google-explicit-constructor): used like std::function
    using Fn = std::decay_t<F>;
    static_assert(sizeof(Fn) <= Capacity, "capture too large for InplaceFunction");
    static_assert(alignof(Fn) <= alignof(std::max_align_t), "over-aligned capture");
    new (storage_) Fn(std::forward<F>(f));
    ops_ = &OpsFor<Fn>::table;
  }

  InplaceFunction(const InplaceFunction& o) {
    if (o.ops_) o.ops_->copy(storage_, o.storage_);
    ops_ = o.ops_;
  }
  InplaceFunction(InplaceFunction&& o) noexcept {
    if (o.ops_) o.ops_->move(storage_, o.storage_);
    ops_ = o.ops_;
    // A moved-from callable still needs its destructor, so Reset runs it and leaves the source
    // empty.
    o.Reset();
  }
  InplaceFunction& operator=(const InplaceFunction& o) {
    if (this != &o) {
      Reset();
      if (o.ops_) o.ops_->copy(storage_, o.storage_);
      // Set only after the copy succeeds: if the callable's copy constructor throws, this object
      // stays empty.
      ops_ = o.ops_;
    }
    return *this;
  }
  InplaceFunction& operator=(InplaceFunction&& o) noexcept {
    if (this != &o) {
      Reset();
      if (o.ops_) o.ops_->move(storage_, o.storage_);
      ops_ = o.ops_;
      o.Reset();
    }
    return *this;
  }
  ~InplaceFunction() { Reset(); }

  void Reset() {
    if (ops_) ops_->destroy(storage_);
    ops_ = nullptr;
  }
  explicit operator bool() const { return ops_ != nullptr; }
  // Needs a stored callable, since ops_ is not tested here. Check operator bool first where it may
  // be empty.
  R operator()(Args... args) const { return ops_->call(storage_, std::forward<Args>(args)...); }

 private:
  struct Ops {
    R (*call)(void*, Args&&...);
    void (*copy)(void*, const void*);
    void (*move)(void*, void*);
    void (*destroy)(void*);
  };
  template <class Fn>
  struct OpsFor {
    static R Call(void* p, Args&&... a) { return (*static_cast<Fn*>(p))(std::forward<Args>(a)...); }
    static void Copy(void* d, const void* s) { new (d) Fn(*static_cast<const Fn*>(s)); }
    static void Move(void* d, void* s) { new (d) Fn(std::move(*static_cast<Fn*>(s))); }
    static void Destroy(void* p) { static_cast<Fn*>(p)->~Fn(); }
    static constexpr Ops table{&Call, &Copy, &Move, &Destroy};
  };

  // Mutable so that the const call operator can run a callable that changes its own captures.
  alignas(std::max_align_t) mutable unsigned char storage_[Capacity];
  const Ops* ops_ = nullptr;
};

}  // namespace engine
