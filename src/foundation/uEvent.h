#pragma once

// Change notices with any number of listeners. An event hands every listener a connection token;
// the listener stays connected for as long as it keeps the token, and is disconnected when the
// token is destroyed or told to Disconnect. Adding a listener never replaces another one.
//
// Events are not thread-safe: an event and its tokens belong to one thread (the model lives on the
// GUI thread, or on the one thread of a background task while it owns the data). A listener may
// disconnect itself or others, and connect new ones, while the event is being sent: a listener
// disconnected during the send is not called afterwards, one connected during it is called from
// the next send on.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vantoro_event_detail {
// The part of an event that tokens refer to: it outlives the event for as long as tokens hold it,
// so a token whose event is gone disconnects harmlessly.
class TEventCore {
public:
  virtual ~TEventCore() = default;
  virtual void Remove(std::uint64_t id) = 0;
};
} // namespace vantoro_event_detail

// A listener's handle on one connection. Move-only; disconnects when destroyed.
class TConnection {
public:
  TConnection() = default;
  TConnection(std::weak_ptr<vantoro_event_detail::TEventCore> core, std::uint64_t id)
      : FCore(std::move(core)), FId(id) {}
  ~TConnection() { Disconnect(); }
  TConnection(TConnection &&other) noexcept : FCore(std::move(other.FCore)), FId(other.FId) { other.FId = 0; }
  TConnection &operator=(TConnection &&other) noexcept {
    if (this != &other) {
      Disconnect();
      FCore = std::move(other.FCore);
      FId = other.FId;
      other.FId = 0;
    }
    return *this;
  }
  TConnection(const TConnection &) = delete;
  TConnection &operator=(const TConnection &) = delete;

  // True while the listener is connected and its event still exists.
  bool IsConnected() const { return FId != 0 && !FCore.expired(); }

  void Disconnect() {
    if (FId == 0)
      return;
    if (auto core = FCore.lock())
      core->Remove(FId);
    FCore.reset();
    FId = 0;
  }

private:
  std::weak_ptr<vantoro_event_detail::TEventCore> FCore;
  std::uint64_t FId = 0;
};

// Several tokens kept together, for a listener that watches many events and lets go of all of
// them at once (on destruction or when it starts watching something else).
class TConnections {
public:
  TConnections &operator+=(TConnection connection) {
    FItems.push_back(std::move(connection));
    return *this;
  }
  void Clear() { FItems.clear(); }
  bool IsEmpty() const { return FItems.empty(); }

private:
  std::vector<TConnection> FItems;
};

template <typename... Args> class TEvent {
public:
  using THandler = std::function<void(Args...)>;

  TEvent() : FCore(std::make_shared<TCore>()) {}
  // The listeners belong to this event: a copy of an owner starts with none, and so does an event
  // assigned from another.
  TEvent(const TEvent &) : TEvent() {}
  TEvent &operator=(const TEvent &) { return *this; }
  ~TEvent() = default;

  // Adds a listener; it hears every notice until the returned token goes. Keep the token.
  [[nodiscard]] TConnection Connect(THandler handler) {
    const std::uint64_t id = ++FCore->LastId;
    FCore->Slots.push_back(std::make_shared<TSlot>(TSlot{id, std::move(handler), true}));
    return TConnection(FCore, id);
  }

  // Tells every listener connected when the notice starts, in the order they connected.
  void Notify(Args... args) const {
    if (FCore->Slots.empty())
      return;
    // A copy of the list, so that listeners may connect and disconnect while they are told; the
    // slots themselves are shared, so a disconnection during the send is seen at once.
    const std::vector<std::shared_ptr<TSlot>> listeners = FCore->Slots;
    for (const auto &slot : listeners)
      if (slot->Connected && slot->Handler)
        slot->Handler(args...);
  }
  void operator()(Args... args) const { Notify(args...); }

  bool HasListeners() const { return !FCore->Slots.empty(); }
  int ListenerCount() const { return static_cast<int>(FCore->Slots.size()); }

private:
  struct TSlot {
    std::uint64_t Id;
    THandler Handler;
    bool Connected;
  };
  class TCore : public vantoro_event_detail::TEventCore {
  public:
    void Remove(std::uint64_t id) override {
      for (auto it = Slots.begin(); it != Slots.end(); ++it)
        if ((*it)->Id == id) {
          (*it)->Connected = false;
          Slots.erase(it);
          return;
        }
    }
    std::vector<std::shared_ptr<TSlot>> Slots;
    std::uint64_t LastId = 0;
  };

  std::shared_ptr<TCore> FCore;
};
