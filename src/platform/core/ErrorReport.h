#pragma once

#include <exception>
#include <functional>

// Where code that catches an error on its own shows it. The application installs the handler
// (a message box in the interface language, once per user action); without one the error's text
// goes to the error stream.
namespace ErrorReport {

using Handler = std::function<void(const std::exception&)>;
void setHandler(Handler handler); // an empty function restores the plain message box
Handler handler();

void show(const std::exception& error);
// Runs `step`; an error it raises is shown and the caller goes on. False when it failed.
bool tryOrShow(const std::function<void()>& step);

} // namespace ErrorReport
