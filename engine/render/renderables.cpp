/*
 * Files each drawable into one of four pointer lists, chosen by the kind its constructor fixed.
 * Waking leads through Register to Add, and Unregister takes the same switch to Remove, so both
 * must map a kind to the same list.
 */
#include "engine/render/renderables.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/render/particles.h"

namespace engine {

namespace {

template <class T>
void Add(std::vector<T*>& list, Renderable& r) {
  // Waking twice (a component re-added by a test) must not draw it twice.
  T* item = static_cast<T*>(&r);
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// Closes the gap so the remaining entries keep their waking order; an item that isn't listed
// changes nothing.
template <class T>
void Remove(std::vector<T*>& list, Renderable& r) {
  list.erase(std::remove(list.begin(), list.end(), static_cast<T*>(&r)), list.end());
}

}  // namespace

// A subclass that overrides Awake must call this one too, or it is not listed here.
void Renderable::Awake() { engine().renderables().Register(*this); }

Renderables::Renderables() {
  // Starting capacities, not limits: a 257th mesh just makes the vector grow.
  meshes_.reserve(256);
  sprites_.reserve(128);
  texts_.reserve(128);
  particles_.reserve(16);
}

// The downcast in Add is unchecked, so a kind must match the object's real class.
void Renderables::Register(Renderable& r) {
  switch (r.kind()) {
    case Renderable::Kind::Mesh:
      Add(meshes_, r);
      break;
    case Renderable::Kind::Sprite:
      Add(sprites_, r);
      break;
    case Renderable::Kind::Text:
      Add(texts_, r);
      break;
    case Renderable::Kind::Particles:
      Add(particles_, r);
      break;
  }
}

void Renderables::Unregister(Renderable& r) {
  switch (r.kind()) {
    case Renderable::Kind::Mesh:
      Remove(meshes_, r);
      break;
    case Renderable::Kind::Sprite:
      Remove(sprites_, r);
      break;
    case Renderable::Kind::Text:
      Remove(texts_, r);
      break;
    case Renderable::Kind::Particles:
      Remove(particles_, r);
      break;
  }
}

}  // namespace engine
