#pragma once
// Opening the server's start page in the local browser, as the program does
// when its own file name ends in ".exe".

#include <string>

namespace quindel {

// The extension of the running program's file name, dot included ("" when
// it has none).
std::string ProgramExtension();
// Asks the desktop to open url (xdg-open); a missing opener or a failure is
// ignored.
void OpenStartPage(const std::string& url);

}  // namespace quindel
