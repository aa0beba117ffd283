/*
 * Turns the calls listed in scene data into checked, runnable calls, and runs them when an
 * interface element acts. Method names resolve through a table of component types that
 * registration fills, so a type's methods must be registered before data naming them is read.
 * Reading checks a call's shape and method at once, while the target object and component are
 * filled in by a callback given to the path reader. Invoking runs the data's calls first, then the
 * listeners added in code, each guarded on its own.
 */
#include "platform/ui/UiEvent.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/DataError.h"

namespace platform {
namespace {

struct Kind {
  Component* (*find)(SceneObject&) = nullptr;
  std::map<std::string, UiMethods::Method, std::less<>> methods;
};

// Built on first use, so registration from another file's static initialiser finds a constructed
// map.
std::map<std::type_index, Kind>& Kinds() {
  static std::map<std::type_index, Kind> kinds;
  return kinds;
}

const std::vector<std::string> CallMembers = {"target", "component", "method", "argument"};

UiCall ReadCall(const ValueReader& v, UiEvent& event, size_t index, ReadContext& ctx) {
  if (!v.IsObject()) v.Fail(fmt::format("expected a call object, got {}", v.KindName()));
  // A misspelt member is reported under its own path instead of being silently ignored.
  for (const auto& key : v.Keys())
    if (std::find(CallMembers.begin(), CallMembers.end(), key) == CallMembers.end())
      throw FieldError(v.Where() + "." + key, "unknown member");
  if (!v.Has("target")) v.Fail("missing member 'target'");
  if (!v.Has("method")) v.Fail("missing member 'method'");
  ValueReader methodValue = v.Member("method");
  UiCall call;
  call.method = methodValue.String();
  const bool hasArgument = v.Has("argument");
  if (hasArgument) call.argument = v.Member("argument").Bool();

  std::string componentName;
  // type_index has no default constructor; void stands for "no component" and is never looked up,
  // as the callback returns first on an empty componentName.
  std::type_index type = typeid(void);
  if (v.Has("component")) {
    ValueReader componentValue = v.Member("component");
    componentName = componentValue.String();
    const ComponentType* kind = ComponentRegistry::Global().Find(componentName);
    if (!kind) componentValue.Fail("unknown component type '" + componentName + "'");
    const UiMethods::Method* method = UiMethods::Find(kind->type, call.method);
    if (!method) methodValue.Fail(fmt::format("{} has no method '{}' that the interface can call", componentName, call.method));
    if (method->takesBool && !hasArgument)
      v.Fail(fmt::format("{}.{} takes a true or false 'argument'", componentName, call.method));
    if (!method->takesBool && hasArgument)
      v.Member("argument").Fail(fmt::format("{}.{} takes no argument", componentName, call.method));
    // Copied out of the table, so registering the name again later does not change calls already
    // read.
    call.invoke = method->invoke;
    type = kind->type;
  } else {
    if (call.method == UiCall::ToggleActiveMethod) {
      if (hasArgument) v.Member("argument").Fail("ToggleActive takes no argument");
    } else if (call.method != UiCall::SetActiveMethod) {
      methodValue.Fail(fmt::format("an object's own methods are '{}' and '{}'; name a component for '{}'",
                                   UiCall::SetActiveMethod, UiCall::ToggleActiveMethod, call.method));
    } else if (!hasArgument) {
      v.Fail("SetActive takes a true or false 'argument'");
    }
  }

  ValueReader targetValue = v.Member("target");
  if (targetValue.IsNull()) targetValue.Fail("expected the path of an object");
  std::string where = targetValue.Where();
  // The callback indexes event.calls[index], which exists only once Read has pushed the returned
  // call. It therefore has to run after that, with the event still at the same address; the other
  // captures are copies because this function's locals are gone by then.
  ReadObjectPath(targetValue, ctx, [&event, index, type, componentName, where](SceneObject* object) {
    UiCall& c = event.calls[index];
    c.target = object;
    // With object path "Menu/Panel" and no component, SetActive gives "Menu/Panel/SetActive".
    c.label = object->Path() + "/" + (componentName.empty() ? c.method : componentName + "." + c.method);
    if (componentName.empty()) return;
    Component* component = UiMethods::FindOn(type, *object);
    if (!component) throw FieldError(where, fmt::format("object '{}' has no {}", object->Path(), componentName));
    c.component = component;
  });
  return call;
}

}  // namespace

void UiMethods::Add(std::type_index type, FindFn find, std::string name, Method method) {
  Kind& kind = Kinds()[type];
  kind.find = find;
  kind.methods.insert_or_assign(std::move(name), std::move(method));
}

// The pointer stays valid as the table grows, since map nodes do not move; replacing the method
// changes what it points to.
const UiMethods::Method* UiMethods::Find(std::type_index type, std::string_view name) {
  auto kind = Kinds().find(type);
  if (kind == Kinds().end()) return nullptr;
  auto method = kind->second.methods.find(name);
  return method == kind->second.methods.end() ? nullptr : &method->second;
}

Component* UiMethods::FindOn(std::type_index type, SceneObject& object) {
  auto kind = Kinds().find(type);
  return kind == Kinds().end() ? nullptr : kind->second.find(object);
}

void UiCall::Run() const {
  SceneObject* object = target.Get();
  // An empty invoke marks the object's own method, so ReadCall must set it for each component
  // call.
  if (!invoke) {
    if (!object) {
      Log::Error(fmt::format("{}: the target object is gone", label));
      return;
    }
    // Toggling reads the state at this moment, so two toggles of one object in the same event
    // cancel out.
    object->SetActive(method == UiCall::ToggleActiveMethod ? !object->ActiveSelf() : argument);
    return;
  }
  Component* c = component.Get();
  if (!c) {
    Log::Error(fmt::format("{}: the target component is gone", label));
    return;
  }
  invoke(*c, argument);
}

void UiEvent::AddListener(std::function<void()> listener) { m_Listeners.push_back(std::move(listener)); }

void UiEvent::Invoke() const {
  // Copies: a call may add listeners or destroy this event's owner.
  std::vector<UiCall> persistent = calls;
  std::vector<std::function<void()>> listeners = m_Listeners;
  // The catch sits around each run, so an exception skips the rest of that call alone.
  auto guarded = [](const auto& run) {
    try {
      run();
    } catch (...) {
      Log::Exception(std::current_exception());
    }
  };
  for (const UiCall& call : persistent) guarded([&] { call.Run(); });
  for (const auto& listener : listeners) guarded([&] { listener(); });
}

void FieldCodec<UiEvent>::Read(const ValueReader& v, UiEvent& out, ReadContext& ctx) {
  out.calls.clear();
  if (v.IsNull()) return;
  size_t n = v.Size();
  out.calls.reserve(n);
  // calls starts empty and grows by one per step, so i is the position the new call will take.
  for (size_t i = 0; i < n; ++i) out.calls.push_back(ReadCall(v.At(i), out, i, ctx));
}

}  // namespace platform
