#pragma once
#include <stdexcept>
#include <string>

// The program's own exception class: business objects raise it with a Spanish
// text, forms catch it and show its message. Texts are UTF-8.
class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};
