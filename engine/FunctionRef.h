#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace ordwell::engine {

template <typename Signature>
class FunctionRef;

// A callable handed down for the length of one call, held by reference: a
// std::function would copy a lambda that takes more than a pointer or two
// onto the heap, once a table.
template <typename Result, typename... Arguments>
class FunctionRef<Result(Arguments...)> {
public:
    template <typename Callable>
        requires(!std::is_same_v<std::remove_cvref_t<Callable>, FunctionRef>
                 && std::is_invocable_r_v<Result, Callable&, Arguments...>)
    FunctionRef(Callable&& callable)  // NOLINT: stands in for the callable, as std::function does
        : callable_(const_cast<void*>(static_cast<const void*>(std::addressof(callable)))),
          call_([](void* callable, Arguments... arguments) -> Result {
              return (*static_cast<std::remove_reference_t<Callable>*>(callable))(
                  std::forward<Arguments>(arguments)...);
          })
    {
    }

    Result operator()(Arguments... arguments) const { return call_(callable_, std::forward<Arguments>(arguments)...); }

private:
    void* callable_;
    Result (*call_)(void*, Arguments...);
};

}  // namespace ordwell::engine
