// An event the program names itself ("orientationchanged", the application's
// background and foreground events), with an optional pointer to data the
// sender owns for the length of the dispatch.
#pragma once

#include "platform/engine/Event.h"

#include <string>

namespace engine {

class EventCustom : public Event {
 public:
  explicit EventCustom(std::string name, void* data = nullptr) : Event(Type::Custom), name_(std::move(name)), data_(data) {}
  [[nodiscard]] const std::string& eventName() const { return name_; }
  [[nodiscard]] void* data() const { return data_; }
  void setData(void* data) { data_ = data; }

 private:
  std::string name_;
  void* data_;
};

}  // namespace engine
