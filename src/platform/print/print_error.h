#pragma once
// PrintError: a report that could not be rendered or a job that the spooler
// refused, carrying the text of whoever refused it (CUPS, cairo).

#include <stdexcept>
#include <string>

namespace quindel::print {

class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace quindel::print
