// Casts to the host's own classes that try the exact type first: a
// dynamic cast searches the class hierarchy, which the reports and the
// scene would pay for on every object, while nearly every object they meet
// is of one of a few known classes.
#pragma once

#include <typeinfo>

// `from` as an `Exact`, when that is its own class; null otherwise. For a
// final class this is what a dynamic cast gives.
template <class Exact, class From>
Exact* AsExactly(From* from) {
  return from != nullptr && typeid(*from) == typeid(Exact) ? static_cast<Exact*>(from) : nullptr;
}

// A dynamic cast whose common answer, the class itself, costs a comparison.
template <class Wanted, class From>
Wanted* CastToHostClass(From* from) {
  if (Wanted* exact = AsExactly<Wanted>(from)) return exact;
  return dynamic_cast<Wanted*>(from);
}
