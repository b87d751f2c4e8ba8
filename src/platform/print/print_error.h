#pragma once
// PrintError: a report that could not be rendered or a job that the spooler
// refused, carrying the text of whoever refused it (CUPS, cairo). A spooler
// that could not be reached or did not answer in time is told apart, since
// the waiter is told something else then:
//   catch (const PrintError& e) { if (e.NoAnswer()) ...; }

#include <stdexcept>
#include <string>

namespace quindel::print {

class PrintError : public std::runtime_error {
public:
    enum class Kind { Refused, NoAnswer };

    explicit PrintError(const std::string& text, Kind kind = Kind::Refused) : std::runtime_error(text), kind_(kind) {}

    // The spooler was unreachable or silent: nobody refused anything.
    bool NoAnswer() const { return kind_ == Kind::NoAnswer; }

private:
    Kind kind_;
};

}  // namespace quindel::print
